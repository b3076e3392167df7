#pragma once

#include "lookandfeel/ShardexLookAndFeel.h"

/**
    The product look for buttons that show only their text: no background whatever colour the
    button holds, and a text font of 0.55 of the button's height (0.9 inside the header bar).
    Everything else is the product look's. Message thread only.
*/
class ShardexTransparentButtonLookAndFeel : public ShardexLookAndFeel
{
public:
    ShardexTransparentButtonLookAndFeel() = default;
    ~ShardexTransparentButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexTransparentButtonLookAndFeel)
};
