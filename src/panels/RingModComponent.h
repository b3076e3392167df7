#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShardexProcessor;

/** The frequency processor's panel in the rack. It paints nothing itself, so its rack cell
    shows through. For now it holds nothing; its controls and display come later. Message
    thread only. */
class RingModComponent : public juce::Component
{
public:
    explicit RingModComponent (ShardexProcessor&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingModComponent)
};
