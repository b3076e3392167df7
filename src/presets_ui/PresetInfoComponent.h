#pragma once

#include "controls/RelayoutWhenShown.h"
#include "controls/Retranslatable.h"
#include "lookandfeel/methods/PresetInfoLookMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PresetFileChecker;

/**
    The name, bank, author and description of one preset, in four display-only fields under
    their labels; an empty value shows its fallback ("-", "-", "-" and nothing). The owner
    fills it with the preset it points at (showPreset) or empties it (clear). The look lays it
    out by the font height that the browser's layout gives it, -1 until then, once per message
    loop turn however many fields changed, and by its labels' widths, again once they are
    translated anew and it shows. Message thread only.
*/
class PresetInfoComponent : public juce::Component,
                            public Retranslatable,
                            private juce::AsyncUpdater
{
public:
    using CorvelLookAndFeelMethods = PresetInfoLookMethods;

    /** What a field shows when its value is empty. */
    struct Fallbacks
    {
        juce::String name { "-" }, bank { "-" }, author { "-" }, description;
    };

    PresetInfoComponent();
    ~PresetInfoComponent() override;

    /** The preset's name, its folder's name, and the author and description read from the
        file; a file that is no valid preset has neither. */
    void showPreset (const PresetFileChecker& checker, const juce::File& file);
    /** Every field back to its fallback. */
    void clear();

    /** Applies a font of that height to the labels and the fields' text. */
    void setFontHeight (float height);
    float getFontHeight() const noexcept { return fontHeight; }

    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextEditor& getBankField() noexcept { return bankField; }
    juce::TextEditor& getAuthorField() noexcept { return authorField; }
    juce::TextEditor& getDescriptionField() noexcept { return descriptionField; }

    Fallbacks fallbacks;

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    void handleAsyncUpdate() override;
    /** The text, or the fallback when it is empty; the layout follows on the next turn. */
    void setField (juce::TextEditor& field, const juce::String& text, const juce::String& fallback);

    juce::Label nameLabel, bankLabel, authorLabel, descriptionLabel;
    juce::TextEditor nameField, bankField, authorField, descriptionField;
    float fontHeight = -1.0f;
    // The values start after the widest label.
    RelayoutWhenShown relayout { *this, [this] { resized(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
}
