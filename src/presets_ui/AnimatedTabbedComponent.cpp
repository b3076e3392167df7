/*
 * Makes a top-tabbed component whose tab buttons each get a mouse animator.
 */
#include "presets_ui/AnimatedTabbedComponent.h"
#include "lookandfeel/AnimatedComponent.h"

namespace corvel
{
AnimatedTabbedComponent::AnimatedTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

juce::TabBarButton* AnimatedTabbedComponent::createTabButton (const juce::String& tabName, int)
{
    // The button bar owns and deletes the returned button.
    auto* button = new AnimatedComponent<juce::TabBarButton> (tabName, getTabbedButtonBar());
    button->animator.attachTo (button, tabAnimationMs, true);
    return button;
}
}
