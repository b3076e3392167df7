#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShardexProcessor;

/** The wave-crusher's panel in the rack. For now it shows only its background; its
    controls, wavetable menu, waveform view and latency settings come later. Message thread
    only. */
class WaveCrusherComponent : public juce::Component
{
public:
    explicit WaveCrusherComponent (ShardexProcessor&);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCrusherComponent)
};
