#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A tabbed component with its tabs at the top whose tab buttons carry a mouse animator
    (120 ms, children included), so that looks fade their hover and press colours. Message
    thread only. */
class AnimatedTabbedComponent : public juce::TabbedComponent
{
public:
    AnimatedTabbedComponent();

    static constexpr int tabAnimationMs = 120;

protected:
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedTabbedComponent)
};
}
