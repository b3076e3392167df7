#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qz
{
/**
    A titled frame around a panel: a title strip along the top-left with a three-bar icon that
    slides left while the mouse is over the title (only once someone listens to the title:
    onTitleMouseEnter set), a "Minimize" button in the top-right corner that hides the frame,
    and the panel below. The title is also the component's name.

    Under a flat look it takes its colours from colour id modulatorFrame, and it sends a change
    message when it paints or its look changes, so a picture of it (a thumbnail) can follow.

    Message thread only.
*/
class FramedComponent : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public corvel::Retranslatable
{
public:
    /** Takes ownership of the content. */
    FramedComponent (juce::Component* content, const juce::String& title);
    ~FramedComponent() override;

    /** Told when the mouse enters or leaves the title; empty until the tab strip sets them. */
    std::function<void()> onTitleMouseEnter, onTitleMouseExit;

    juce::Component* getContent() const noexcept { return content.get(); }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    corvel::AnimatedFilledPathButton& getMinimizeButton() noexcept { return *minimizeButton; }
    corvel::AnimatedFilledPathButton& getTabsIcon() noexcept { return *tabsIcon; }
    juce::Rectangle<int> getTabsIconRestBounds() const noexcept { return tabsIconRestBounds; }

    /** Black or white, whichever stands out on the colour (by its perceived brightness). */
    static juce::Colour contrastingBlackOrWhite (juce::Colour);

    void retranslate() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int tabsIconSlideMs = 200;

private:
    void slideTabsIcon (juce::Rectangle<int> to);

    std::unique_ptr<juce::Component> content;
    std::unique_ptr<corvel::AnimatedFilledPathButton> minimizeButton;
    juce::Label titleLabel;
    std::unique_ptr<corvel::AnimatedFilledPathButton> tabsIcon;
    juce::Rectangle<int> tabsIconRestBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramedComponent)
};
}
