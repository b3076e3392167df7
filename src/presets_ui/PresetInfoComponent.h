#pragma once

#include "controls/RelayoutWhenShown.h"
#include "controls/Retranslatable.h"
#include "lookandfeel/methods/PresetInfoLookMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class PresetFileChecker;
struct PresetSummary;
class PresetSummaryReads;

/**
    The name, bank, author and description of one preset, in four display-only fields under
    their labels; an empty value shows its fallback ("-", "-", "-" and nothing). The owner
    fills it with the preset it points at (showPreset) or empties it (clear). The author and
    description are read on a thread of the panel's own ("PresetInfo"), never on the message
    thread, and show once read. The look lays it out by the font height that the browser's
    layout gives it, -1 until then, once per message loop turn however many fields changed,
    and by its labels' widths, again once they are translated anew and it shows. Message
    thread only.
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

    /** The preset's name and its folder's name at once; its author and description as the
        lists read them (kept until the file changes) once read on the panel's thread, their
        fallbacks until then (those shown for the same preset stay until then) and for a file
        that is no valid preset. The checker must outlive the panel; its reads own what they
        read by. */
    void showPreset (const PresetFileChecker& checker, const juce::File& file);
    /** Every field back to its fallback. */
    void clear();

    /** True from a read of a preset's author and description asked for until its answer came. */
    bool isReading() const;

    static constexpr const char* readThreadName = "PresetInfo";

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
    /** A read asked for by showPreset came back: shown when the panel still shows that file. */
    void summaryRead (const juce::File& file, const PresetSummary& summary);
    /** The text, or the fallback when it is empty; the layout follows on the next turn. */
    void setField (juce::TextEditor& field, const juce::String& text, const juce::String& fallback);

    juce::Label nameLabel, bankLabel, authorLabel, descriptionLabel;
    juce::TextEditor nameField, bankField, authorField, descriptionField;
    float fontHeight = -1.0f;
    // The preset shown; none after clear.
    juce::File shownFile;
    // Made at the first preset shown.
    std::unique_ptr<PresetSummaryReads> reads;
    // The values start after the widest label.
    RelayoutWhenShown relayout { *this, [this] { resized(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
}
