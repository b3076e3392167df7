#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The framework's combo box: a juce::ComboBox that repaints whenever the mouse enters or
    leaves it or its text label, so that its look can draw a hover state that follows the
    mouse, and that has the window under its list drawn again where the list was once it
    closes (a display does not always ask for that area back). Otherwise exactly a
    juce::ComboBox. Message thread only. */
class ExtendedComboBox : public juce::ComboBox
{
public:
    ExtendedComboBox();
    ~ExtendedComboBox() override;

    /** Item i + 1 shows text i (added when missing); the choice stays, and nobody is told. */
    void setItemTexts (const juce::StringArray& texts);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void showPopup() override;

private:
    /** Hears the crossings of the box's children (its label covers most of it). A listener of
        its own rather than the box itself, so that clicks and wheel moves are not handled twice. */
    struct ChildCrossings : juce::MouseListener
    {
        explicit ChildCrossings (ExtendedComboBox& b) : box (b) {}
        void mouseEnter (const juce::MouseEvent&) override { box.repaint(); }
        void mouseExit (const juce::MouseEvent&) override { box.repaint(); }
        ExtendedComboBox& box;
    };

    ChildCrossings childCrossings { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtendedComboBox)
};
}
