#pragma once

#include "controls/EditorTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvel
{
/** One run of a tooltip's light markup. */
struct TooltipMarkupPart
{
    juce::String text;
    bool bold = false;

    bool operator== (const TooltipMarkupPart& other) const { return text == other.text && bold == other.bold; }
};

/** Splits a tooltip at each "**", which toggles bold. The parts before each "**" are kept
    even when empty; whatever follows the last "**" is plain, so an unmatched "**" leaves the
    rest plain. */
std::vector<TooltipMarkupPart> parseTooltipMarkup (const juce::String& tooltip);

/** The footer's tooltip line: a one-line area showing the tooltip of the component under the
    mouse, in place of floating tooltip windows. It looks on every tick of the editor's tick
    while the pointer is over the area its owner gives it, and on the next one after any mouse
    event there. Message thread only. */
class TooltipDisplayComponent : public juce::Component
{
public:
    TooltipDisplayComponent() = default;

    /** Starts following the mouse over the area (the editor) on the tick. */
    void followMouseOver (juce::Component& area, InstanceTick& tick);
    bool isFollowingPointer() const noexcept { return pointerFollower.isFollowing(); }

    /** Shown while no tooltip is; empty unless set. */
    void setDefaultText (const juce::String& newDefaultText);

    /** Rebuilds what paint draws from the shown tooltip, or the default text, and repaints. */
    void setDisplayedText();

    /** Looks for the tooltip under the mouse and shows it when it or its component changed. */
    void checkUnderMouse();

    /** Replaces the lookup of the component under the main mouse (an empty function: the real
        mouse again), for tests without a pointer. */
    void setComponentUnderMouseFinder (std::function<juce::Component*()> finder);

    const juce::String& getShownText() const noexcept { return shownText; }
    const juce::AttributedString& getDisplayedText() const noexcept { return text; }

    /** Where the text starts: a third of the height, never past the width. */
    int getTextInset() const noexcept { return juce::jmin (getWidth(), getHeight() / 3); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::Component* findComponentUnderMouse() const;
    juce::String findTooltipFor (juce::Component* c) const;
    void showTip (const juce::String& tip);

    juce::String shownText, defaultText;
    juce::Font font;
    juce::Component::SafePointer<juce::Component> lastComponent;
    juce::String currentTip;
    juce::AttributedString text;
    std::function<juce::Component*()> componentUnderMouseFinder;
    PointerFollower pointerFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};
}
