#pragma once

#include "controls/SwitchWatch.h"
#include "panels/WaveformDisplayBase.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class WaveCrusherProcessor;
class WavetableLoader;

/**
    The wave-crusher's picture of what it does to a waveset: an example waveset blended with
    the current wavetable by the morph, squeezed by the width (the rest of the cycle silent)
    and played faster by the sync, drawn as a 50 x 25 outline scaled into the display. Grey, at
    40 % alpha while the display (or its panel) is disabled.

    It holds a copy of the current wavetable from the start (silence until the table has
    loaded) and takes the loader's change messages. The three parameters may move on any
    thread: the display follows them at the editor's next tick (SwitchWatch). Message thread
    only.
*/
class WaveCrusherWaveformDisplay : public WaveformDisplayBase,
                                   private juce::ChangeListener
{
public:
    /** Shows the module's table and follows its morph, width and sync. */
    WaveCrusherWaveformDisplay (juce::AudioProcessorValueTreeState&, WaveCrusherProcessor&);
    ~WaveCrusherWaveformDisplay() override;

    /** Remakes the played waveset and its picture from the parameters and the table now. */
    void updateWaveform();

    static constexpr int numPoints = 2048;
    static constexpr int pictureWidth = 50;
    static constexpr float pictureHeight = 25.0f;

    const std::array<float, numPoints>& getOutput() const noexcept { return output; }
    const juce::AudioBuffer<float>& getTable() const noexcept { return table; }
    SwitchWatch& getParameterWatch() noexcept { return parameterWatch; }


private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Copies the loader's current wavetable once it has loaded; silence otherwise. */
    void copyCurrentWavetable();

    WavetableLoader& loader;
    juce::RangedAudioParameter *morph, *squeeze, *repeat;
    juce::AudioBuffer<float> table { 1, numPoints };
    std::array<float, numPoints + 1> blend {};
    std::array<float, numPoints> output {};
    SwitchWatch parameterWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCrusherWaveformDisplay)
};
