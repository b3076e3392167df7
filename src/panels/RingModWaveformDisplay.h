#pragma once

#include "controls/SwitchWatch.h"
#include "panels/WaveformDisplayBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class FreqProcessor;

/**
    The frequency processor's small picture of its modulating wave: one cycle of the sum of
    the four harmonics' sines, each weighted by its gain, over four, drawn as an outline at
    the display's size. Grey, at 40 % alpha while the display (or its panel) is disabled.

    The gains may move on any thread (automation): the display follows them at the editor's
    next tick (SwitchWatch), never from the thread that moved them. Message thread only.
*/
class RingModWaveformDisplay : public WaveformDisplayBase
{
public:
    RingModWaveformDisplay (juce::AudioProcessorValueTreeState&, FreqProcessor&);
    ~RingModWaveformDisplay() override;

    /** Computes the wave from the gains now and remakes the picture at the current size. */
    void updateWaveform();

    /** What a tick does: shows gain changes other threads left waiting. */
    SwitchWatch& getGainWatch() noexcept { return gainWatch; }

    static constexpr int numPoints = 2048;

    void resized() override;

private:
    static juce::Array<juce::RangedAudioParameter*> harmonicsOf (const FreqProcessor&);

    FreqProcessor& module;
    std::array<float, numPoints> wave {};
    SwitchWatch gainWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingModWaveformDisplay)
};
