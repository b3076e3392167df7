#pragma once

#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A long read-only text (release notes) in a frame with rounded corners, word-wrapped in
    the embedded sans-serif font. The owner fills the editor. Message thread only. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = colourIds::displayTextBackground,
        textColourId = colourIds::displayText
    };

    DisplayTextComponent();

    /** Where the owner puts the text (setText without a change message). */
    juce::TextEditor& getEditor() noexcept { return editor; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};
}
