/*
 * Shows one preset's name, bank, author and description in four display-only fields. The name and
 * bank come from the file path at once; the author and description come from a summary read on the
 * panel's own reader. showPreset records the file in shownFile and asks the reader, made on first
 * use, for it, and summaryRead applies an answer only while that file is still shown, so a late
 * answer for an earlier preset is dropped. Every field change goes through setField, which
 * triggers an async update, so layout runs once per message loop turn. Layout, painting and
 * colours take effect only under CorvelLookAndFeel.
 */
#include "presets_ui/PresetInfoComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/PresetSummaryReads.h"
#include "presets_ui/PresetWindowLayouts.h"

#include <utility>

namespace corvel
{
PresetInfoComponent::PresetInfoComponent()
{
    retranslate();

    // Each label paired with its field, so both get the same setup in one loop.
    auto rows = { std::pair<juce::Label*, juce::TextEditor*> { &nameLabel, &nameField },
                  { &bankLabel, &bankField },
                  { &authorLabel, &authorField },
                  { &descriptionLabel, &descriptionField } };

    for (auto [label, field] : rows)
    {
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*label);
        addAndMakeVisible (*field);

        // Display only: never focused, never edited.
        field->setEnabled (false);
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }

    descriptionField.setMultiLine (true, true);
    clear();
    colourChanged();
}

void PresetInfoComponent::retranslate()
{
    // Only these three labels sit in the rows that layoutInfoPanel lays out, so only their texts
    // can move where the values start.
    auto labelTexts = [this] { return juce::StringArray { nameLabel.getText(), bankLabel.getText(), authorLabel.getText() }; };
    const auto before = labelTexts();
    namePresetFields (nameLabel, bankLabel, authorLabel, descriptionLabel);

    if (labelTexts() != before)
        relayout.textsChanged();
}

PresetInfoComponent::~PresetInfoComponent()
{
    // The reader goes first, so no answer calls summaryRead on a panel being destroyed; then the
    // update left pending by setField is cancelled.
    reads.reset();
    cancelPendingUpdate();
}

void PresetInfoComponent::showPreset (const PresetFileChecker& checker, const juce::File& file)
{
    if (file == juce::File())
    {
        clear();
        return;
    }

    // The same preset again (its file may have been saved over) keeps what it shows until read.
    if (file != std::exchange (shownFile, file))
    {
        setField (nameField, file.getFileNameWithoutExtension(), fallbacks.name);
        setField (bankField, file.getParentDirectory().getFileName(), fallbacks.bank);
        setField (authorField, {}, fallbacks.author);
        setField (descriptionField, {}, fallbacks.description);
    }

    // As the lists read it, kept until the file changes: a hover parses nothing, and the disk
    // is asked on the panel's thread.
    if (reads == nullptr)
        reads = std::make_unique<PresetSummaryReads> (readThreadName, checker, [this] (const juce::File& read, const PresetSummary& summary)
                                                      { summaryRead (read, summary); });

    reads->request (file);
}

bool PresetInfoComponent::isReading() const
{
    return reads != nullptr && reads->isBusy();
}

void PresetInfoComponent::summaryRead (const juce::File& file, const PresetSummary& summary)
{
    // Nothing for a file that is no valid preset.
    if (file != shownFile)
        return;

    // An empty author or description falls back, "-" and nothing by default.
    setField (authorField, summary.author, fallbacks.author);
    setField (descriptionField, summary.description, fallbacks.description);
}

void PresetInfoComponent::clear()
{
    shownFile = juce::File();
    setField (nameField, {}, fallbacks.name);
    setField (bankField, {}, fallbacks.bank);
    setField (authorField, {}, fallbacks.author);
    setField (descriptionField, {}, fallbacks.description);
}

void PresetInfoComponent::setField (juce::TextEditor& field, const juce::String& text, const juce::String& fallback)
{
    // The second argument true makes the editor send its text-change message.
    field.setText (text.isNotEmpty() ? text : fallback, true);
    triggerAsyncUpdate();
}

void PresetInfoComponent::setFontHeight (float height)
{
    fontHeight = height;
    const juce::Font font (height);

    // Only stored and applied here; the layout reads fontHeight when it next runs.
    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel })
        label->setFont (font);

    // applyFontToAllText restyles the text already in each field, not only text typed later.
    for (auto* field : { &nameField, &bankField, &authorField, &descriptionField })
        field->applyFontToAllText (font);
}

//==============================================================================
void PresetInfoComponent::handleAsyncUpdate()
{
    // Runs once for any number of setField calls made in the same turn.
    resized();
}

void PresetInfoComponent::resized()
{
    // Laid out only under the framework's looks, which draw it.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) != nullptr)
        layoutInfoPanel (*this, { InfoRow { nameLabel, nameField }, InfoRow { bankLabel, bankField }, InfoRow { authorLabel, authorField } },
                         descriptionField);
}

void PresetInfoComponent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
        look->drawPresetInfo (g, *this);
}

void PresetInfoComponent::colourChanged()
{
    // Set under every look, before the check below can return early.
    setOpaque (false);

    // The framework's colour ids: another look has none of them.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel })
        label->setColour (juce::Label::textColourId, findColour (colourIds::presetInfoLabel));

    const auto valueColour = findColour (colourIds::presetInfoValue);

    for (auto* field : { &nameField, &bankField, &authorField, &descriptionField })
    {
        // setColour covers text set later, and applyColourToAllText recolours the text already
        // shown.
        field->setColour (juce::TextEditor::textColourId, valueColour);
        field->applyColourToAllText (valueColour);
    }
}

void PresetInfoComponent::lookAndFeelChanged()
{
    // The colours come from the look: a new look brings its own.
    colourChanged();
}
}
