#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The preset information panel; the look-and-feel draws and lays it out. It keeps the font
    height that the browser's layout gives it, -1 until the first layout. */
class PresetInfoComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawPresetInfo (juce::Graphics&, PresetInfoComponent&) = 0;
        virtual void layoutPresetInfo (PresetInfoComponent&, juce::Label& nameLabel, juce::TextEditor& nameValue,
                                       juce::Label& bankLabel, juce::TextEditor& bankValue, juce::Label& authorLabel,
                                       juce::TextEditor& authorValue, juce::Label& descriptionLabel,
                                       juce::TextEditor& descriptionValue) = 0;
    };

    void setFontHeight (float height) { fontHeight = height; }
    float getFontHeight() const noexcept { return fontHeight; }

private:
    float fontHeight = -1.0f;
};
}
