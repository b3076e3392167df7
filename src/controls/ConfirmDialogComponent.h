#pragma once

#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The body of a yes/no question: a centred message over two text buttons, the first for the
    negative answer. It tells its listeners which button was clicked and leaves hiding and
    deleting to its owner. The look-and-feel lays it out; under a look that is not a
    CorvelLookAndFeel its children stay where they are. Message thread only.
*/
class ConfirmDialogComponent : public juce::Component,
                               private juce::Button::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = colourIds::confirmDialogBackground,
        textColourId = colourIds::confirmDialogText
    };

    struct Listener
    {
        virtual ~Listener() = default;
        /** cancelled is true exactly when the first button was clicked. */
        virtual void confirmDialogClosed (ConfirmDialogComponent&, bool cancelled) = 0;
    };

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutConfirmDialog (ConfirmDialogComponent&, juce::Label& message, juce::TextButton& first,
                                          juce::TextButton& second) = 0;
    };

    ConfirmDialogComponent (const juce::String& message, const juce::String& firstButtonText,
                            const juce::String& secondButtonText);
    ~ConfirmDialogComponent() override;

    void addListener (Listener*);
    void removeListener (Listener*);

    /** The message and the buttons' texts, laid out again. */
    void setTexts (const juce::String& message, const juce::String& firstButtonText, const juce::String& secondButtonText);

    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::TextButton& getFirstButton() noexcept { return firstButton; }
    juce::TextButton& getSecondButton() noexcept { return secondButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::ListenerList<Listener> listeners;
    // The message keeps JUCE's plain label style whatever the window's look is.
    juce::LookAndFeel_V3 messageLook;
    juce::Label messageLabel;
    juce::TextButton firstButton, secondButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialogComponent)
};
}
