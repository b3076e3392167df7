#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace gallery
{
/** A host playing at 120 bpm in 4/4 from the song's start; the sheet moves it on with every
    block it processes. */
class PlayingHost : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        info.setPpqPosition (seconds * 2.0);
        info.setTimeInSeconds (seconds);
        return info;
    }

    double seconds = 0.0;
};
}
