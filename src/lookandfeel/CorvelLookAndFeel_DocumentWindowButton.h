#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    A title-bar button of the framework's windows: a circle in the window's background colour,
    indian red under the mouse, with the button's symbol (the toggled one while the button is
    on). Message thread only.
*/
class CorvelLookAndFeel_DocumentWindowButton : public juce::Button
{
public:
    CorvelLookAndFeel_DocumentWindowButton (const juce::String& name, juce::Colour colour, const juce::Path& normalShape,
                                            const juce::Path& toggledShape);

    /** The minimise (1), maximise (2) or close (4) button of a document window; null for any
        other type. */
    static std::unique_ptr<juce::Button> create (int buttonType);

    /** The window kind's colour; the drawing itself does not use it. */
    juce::Colour getColour() const noexcept { return colour; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Colour colour;
    juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvelLookAndFeel_DocumentWindowButton)
};
}
