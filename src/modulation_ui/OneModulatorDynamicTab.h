#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    One tab of the modulator tabs: the modulator's title on a card rounded on its left side.
    A press sends a change message (asynchronously); the strip shows that modulator.
    Message thread only.
*/
class OneModulatorDynamicTab : public juce::Component,
                               public juce::ChangeBroadcaster
{
public:
    explicit OneModulatorDynamicTab (const juce::String& text);

    juce::Label& getLabel() noexcept { return label; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneModulatorDynamicTab)
};
}
