/*
 * Builds one tick row per parameter that gets a name, keeping three arrays indexed by row:
 * parameterIDs, shownFrozen and the untranslated rowNames. The constructor listens to the frozen
 * set, fills the rows and translates them, and the destructor removes both listeners it added. A
 * user's tick reaches the set through buttonsListBoxSelectionChanged, while a change of the set
 * reaches the ticks through frozenStateChanged, which reads the set as it is now. The buttons
 * forward to the state manager, or close the enclosing window, and layout runs only under the
 * framework's look at a non-empty size.
 */
#include "presets_ui/PresetsFreezerComponent.h"
#include "core/ThreadRules.h"
#include "core/TranslatedTextsCache.h"
#include "core/NumberedTextTranslation.h"
#include "core/PluginProcessor.h"
#include "core/params/ParamSet.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/PresetWindowLayouts.h"

namespace corvel
{
namespace
{
// True as soon as one character is a to z or A to Z; digits, punctuation and non-ASCII letters do
// not count, so "--" gives false.
bool holdsAsciiLetter (const juce::String& text)
{
    for (auto c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;

    return false;
}
}

PresetsFreezerComponent::PresetsFreezerComponent (PluginProcessor& p)
    : processor (p), frozenState (p.getFrozenParams())
{
    // frozenState may be null: every later use checks it, and then all rows start unticked and
    // only the close button does anything.
    if (frozenState != nullptr)
        frozenState->addFrozenListener (this);

    corvel::ControlStyle noteStyle;
    noteStyle.fontScale = 0.5f;
    corvel::ControlStyle::set (noteLabel, noteStyle);
    noteLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (noteLabel);

    parameterList.setMultipleSelectionEnabled (true);
    parameterList.addListener (this);

    // Every button starts hidden; the next loop shows three, and the close button appears only
    // once a NonModalTopWindow is an ancestor.
    for (auto* button : { &saveAsDefaultButton, &recallDefaultButton, &clearAllButton, &closeButton })
    {
        addChildComponent (button);
        button->addListener (this);
    }

    for (auto* button : { &saveAsDefaultButton, &recallDefaultButton, &clearAllButton })
        button->setVisible (true);

    addAndMakeVisible (parameterList);
    // Rows come before retranslate so that renameItems finds one item per stored name.
    addParameterRows();
    retranslate();
    setOpaque (false);
}

void PresetsFreezerComponent::retranslate()
{
    noteLabel.setText (TRANS ("Checked parameters will not get changed when loading presets"), juce::dontSendNotification);
    saveAsDefaultButton.setButtonText (TRANS ("Save As Default"));
    recallDefaultButton.setButtonText (TRANS ("Recall Default"));
    clearAllButton.setButtonText (TRANS ("Clear all"));
    closeButton.setButtonText (TRANS ("Close"));

    // Renames only while the list holds exactly one item per stored name, e.g. 12 items for 12
    // names; otherwise the texts stay as they are.
    if (parameterList.getNames().size() == rowNames.size())
        parameterList.renameItems (translateRowNames (rowNames));

    // The look lays the buttons out by their texts.
    resized();
}

PresetsFreezerComponent::~PresetsFreezerComponent()
{
    if (frozenState != nullptr)
        frozenState->removeFrozenListener (this);

    parameterList.removeListener (this);
}

void PresetsFreezerComponent::addParameterRows()
{
    auto& parameters = processor.getParameters();
    const auto& frameworkIDs = processor.getParamSet().getParamIDs();
    juce::StringArray ids, names;

    for (int i = 0; i < parameters.size(); ++i)
    {
        // A hosted parameter gives its own ID; any other falls back to the param set's ID at the
        // same index i.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        const auto id = hosted != nullptr ? hosted->getParameterID() : frameworkIDs[i];
        const auto name = rowNameOf (id, *parameters[i]);

        // A parameter with no name gets no row, so rows and parameter indices part: with five
        // parameters of which two are unnamed, rows run 0 to 2.
        if (name.isEmpty())
            continue;

        ids.add (id);
        names.add (name);
    }

    // The names in the interface language; each row keeps the ID that the frozen set uses.
    // A row is listed with its ID first: a ticked row tells the selection at once.
    rowNames = names;
    const auto shownNames = translateRowNames (names);

    for (int row = 0; row < ids.size(); ++row)
    {
        const bool frozen = frozenState != nullptr && frozenState->isFrozen (ids[row]);
        parameterIDs.add (ids[row]);
        shownFrozen.add (frozen);
        parameterList.addItem (shownNames[row], frozen);
    }
}

juce::StringArray PresetsFreezerComponent::translateRowNames (const juce::StringArray& names)
{
    // The cache below is one static shared by every freezer, with no locking, hence the
    // message-thread check.
    jassert (threadrules::isMessageThread());

    // Every freezer of the process lists the same names.
    static TranslatedTextsCache translated ([] (const juce::StringArray& untranslated)
    {
        juce::StringArray shown;

        for (auto& name : untranslated)
            shown.add (NumberedTextTranslation::translate (name));

        return shown;
    });

    return *translated.get (names);
}

juce::String PresetsFreezerComponent::rowNameOf (const juce::String& id, const juce::AudioProcessorParameter& parameter) const
{
    auto& frameworkParams = processor.getParamSet();

    // A framework parameter is named only when it is freezable; the ASCII-letter test is never
    // applied to it.
    if (const int index = frameworkParams.indexOf (id); index >= 0)
    {
        const auto* param = frameworkParams.getParam (index);
        return param != nullptr && param->freezable ? param->name : juce::String();
    }

    // Every parameter of the processor is one of its tree's: read its name from it, not by a
    // search of the tree for its ID.
    if (auto* param = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter); param != nullptr && holdsAsciiLetter (param->name))
        return param->name;

    return {};
}

//==============================================================================
void PresetsFreezerComponent::buttonsListBoxSelectionChanged (ButtonsListBox&, const juce::StringArray&,
                                                              const juce::Array<bool>& selected)
{
    if (frozenState == nullptr)
        return;

    for (int row = 0; row < parameterIDs.size(); ++row)
    {
        // Entries missing from a selection shorter than the rows count as unticked.
        const bool ticked = row < selected.size() && selected[row];

        if (ticked != shownFrozen[row])
        {
            // shownFrozen is updated before the set is told, so a change reported straight back
            // finds the row already matching.
            shownFrozen.set (row, ticked);
            frozenState->setFrozen (parameterIDs[row], ticked);
        }
    }
}

void PresetsFreezerComponent::frozenStateChanged (FrozenPresetStateManager& state, const juce::String& id, bool)
{
    const int row = parameterIDs.indexOf (id);

    // IDs without a row (unnamed or not freezable) are ignored.
    if (row < 0)
        return;

    // The set as it is now, not as it was when the change was told: a change made on another
    // thread is told later, and another may have come since.
    const bool frozen = state.isFrozen (id);
    shownFrozen.set (row, frozen);
    // shownFrozen already holds the new value, so if the list reports this selection back, no row
    // differs and nothing is sent to the set again.
    parameterList.setRowSelected (row, frozen);
}

void PresetsFreezerComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
    {
        // Without a NonModalTopWindow ancestor the click does nothing.
        if (auto* window = findParentComponentOfClass<NonModalTopWindow>())
            window->closeButtonPressed();

        return;
    }

    if (frozenState == nullptr)
        return;

    if (button == &saveAsDefaultButton)
        frozenState->saveAsDefault();
    else if (button == &recallDefaultButton)
        frozenState->recallDefault();
    else if (button == &clearAllButton)
        frozenState->clearAll();
}

//==============================================================================
void PresetsFreezerComponent::showCloseButtonInsideAWindow()
{
    // Once shown, the close button is never hidden again here.
    if (! closeButton.isVisible() && findParentComponentOfClass<NonModalTopWindow>() != nullptr)
        closeButton.setVisible (true);
}

void PresetsFreezerComponent::parentHierarchyChanged()
{
    showCloseButtonInsideAWindow();
}

void PresetsFreezerComponent::resized()
{
    showCloseButtonInsideAWindow();

    // Laid out only under the framework's looks, which draw it, and once it has a size: at
    // none its list would take rows of one pixel, and make hundreds of them at its next size.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) != nullptr && ! getLocalBounds().isEmpty())
        layoutFreezer (*this, noteLabel, parameterList, { saveAsDefaultButton, recallDefaultButton, clearAllButton, closeButton });
}

void PresetsFreezerComponent::lookAndFeelChanged()
{
    resized();
}

void PresetsFreezerComponent::paint (juce::Graphics& g)
{
    const auto base = findColour (colourIds::presetInfoBackground);
    const auto list = parameterList.getBounds().toFloat();
    // The frame reaches 5 px left of the list and 1 px above and below; the list at (10, 20, 100,
    // 50) gives a frame at (5, 19, 105, 52), right edge unchanged.
    const juce::Rectangle<float> frame (list.getX() - 5.0f, list.getY() - 1.0f, list.getWidth() + 5.0f, list.getHeight() + 2.0f);

    g.setColour (base.darker (0.04f));
    g.fillRoundedRectangle (frame, 2.0f);
    g.setColour (base.darker (0.08f));

    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
    {
        // The stroke is inset by half its thickness so it stays inside the frame: a 105-wide frame
        // gives a 104.5 outline at 0.5 px or 104 at 1 px, and jmax keeps a tiny frame from going
        // negative.
        const float inset = look->hiResDrawing ? 0.25f : 0.5f, thickness = look->hiResDrawing ? 0.5f : 1.0f;
        const auto outline = frame.withSizeKeepingCentre (juce::jmax (0.0f, frame.getWidth() - 2.0f * inset),
                                                          juce::jmax (0.0f, frame.getHeight() - 2.0f * inset));
        g.drawRoundedRectangle (outline, 2.0f, thickness);
    }
    else
    {
        g.drawRoundedRectangle (frame, 2.0f, 1.0f);
    }
}
}
