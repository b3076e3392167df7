#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShardexProcessor;

/** The macros' panel at the left of the top row. For now it shows only its background;
    the macro knobs, their names and drag handles come later. Message thread only. */
class MacrosComponent : public juce::Component
{
public:
    explicit MacrosComponent (ShardexProcessor&);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacrosComponent)
};
