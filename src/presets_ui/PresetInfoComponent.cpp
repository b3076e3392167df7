#include "presets_ui/PresetInfoComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/FolderListingThread.h"
#include "presets_ui/PresetSummaryReading.h"
#include "presets_ui/PresetWindowLayouts.h"

#include <map>
#include <mutex>
#include <utility>

namespace corvel
{
/** The panel's reads: each hands over the file it read, and leaves what it read in a box it
    shares with the panel, as its thread may run on after the panel has gone. */
struct PresetInfoComponent::Reads
{
    struct Box
    {
        std::mutex lock;
        std::map<juce::String, PresetSummary> read;
    };

    Reads (PresetInfoComponent& panel, const PresetFileChecker& checker)
        : thread (readThreadName,
                  [&panel] (const juce::File& file, const juce::Array<juce::File>&) { panel.summaryRead (file); },
                  [reading = PresetSummaryReading (checker), found = box] (const juce::File& file, const std::function<bool()>&,
                                                                          const FolderListingThread::SoFar&)
                  {
                      auto summary = reading.get (file);
                      const std::lock_guard<std::mutex> held (found->lock);
                      found->read[file.getFullPathName()] = std::move (summary);
                      return juce::Array<juce::File> { file };
                  })
    {
    }

    /** What the read of the file left; on the message thread, as its read is handed over. */
    PresetSummary take (const juce::File& file)
    {
        const std::lock_guard<std::mutex> held (box->lock);
        const auto found = box->read.find (file.getFullPathName());

        if (found == box->read.end())
            return {};

        auto summary = std::move (found->second);
        box->read.erase (found);
        return summary;
    }

    const std::shared_ptr<Box> box = std::make_shared<Box>();
    // Goes first: its thread's reads are handed over to the panel.
    FolderListingThread thread;
};

PresetInfoComponent::PresetInfoComponent()
{
    retranslate();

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
    auto labelTexts = [this] { return juce::StringArray { nameLabel.getText(), bankLabel.getText(), authorLabel.getText() }; };
    const auto before = labelTexts();
    namePresetFields (nameLabel, bankLabel, authorLabel, descriptionLabel);

    if (labelTexts() != before)
        relayout.textsChanged();
}

PresetInfoComponent::~PresetInfoComponent()
{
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
        reads = std::make_unique<Reads> (*this, checker);

    reads->thread.request (file);
}

bool PresetInfoComponent::isReading() const
{
    return reads != nullptr && reads->thread.isBusy();
}

void PresetInfoComponent::summaryRead (const juce::File& file)
{
    // Nothing for a file that is no valid preset.
    const auto summary = reads->take (file);

    if (file != shownFile)
        return;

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
    field.setText (text.isNotEmpty() ? text : fallback, true);
    triggerAsyncUpdate();
}

void PresetInfoComponent::setFontHeight (float height)
{
    fontHeight = height;
    const juce::Font font (height);

    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel })
        label->setFont (font);

    for (auto* field : { &nameField, &bankField, &authorField, &descriptionField })
        field->applyFontToAllText (font);
}

//==============================================================================
void PresetInfoComponent::handleAsyncUpdate()
{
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
    setOpaque (false);

    // The framework's colour ids: another look has none of them.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel })
        label->setColour (juce::Label::textColourId, findColour (colourIds::presetInfoLabel));

    const auto valueColour = findColour (colourIds::presetInfoValue);

    for (auto* field : { &nameField, &bankField, &authorField, &descriptionField })
    {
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
