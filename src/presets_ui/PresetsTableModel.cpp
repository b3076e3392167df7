/*
 * Turns the table's list of preset paths into filtered rows and serves them to a TableListBox as
 * label cells. updateRows rebuilds the rows from the list, the search text and the set of paths
 * that proved gone. Each cell refresh reuses or replaces its label and points it at its row's
 * path. The model listens to the mouse of each label it makes and to the name labels' edits,
 * passes them on to the listeners as row events with the table as sender, and lights up the
 * hovered row. A refusal note, made on first use over the list box, is dismissed when the rows or
 * the selection change.
 */
#include "presets_ui/PresetsTableModel.h"
#include "core/platform/NameCollation.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetRoots.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/RenameRefusalNote.h"

namespace corvel
{
namespace
{
    /** The framework's colour ids are only known to its own looks. */
    bool hasFrameworkColours (const juce::Component& c)
    {
        // Checked on the component itself, because a look set on a window reaches its children
        // through getLookAndFeel.
        return dynamic_cast<CorvelLookAndFeel*> (&c.getLookAndFeel()) != nullptr;
    }
}

void PresetsTableModel::PresetsTableLabel::resized()
{
    // A 20-pixel row gets a 14-point font. The font is set before the base class lays out any
    // editor that is showing.
    setFont (juce::Font (0.7f * (float) getHeight()));
    // The name being typed fills the cell.
    juce::Label::resized();
}

void PresetsTableModel::PresetsTableLabel::focusGained (FocusChangeType cause)
{
    // A window that gets the focus back (a menu closed) gives it to the cell it was taken
    // from: while the name is edited, the editor takes the keys.
    if (auto* nameEditor = getCurrentTextEditor(); nameEditor != nullptr && nameEditor->isShowing())
        nameEditor->grabKeyboardFocus();
    else
        juce::Label::focusGained (cause);
}

//==============================================================================
PresetsTableModel::PresetsTableModel (PresetsTable& t, const PresetRoots& r, const juce::StringArray* list)
    : table (&t), roots (r), files (list)
{
}

PresetsTableModel::~PresetsTableModel() = default;

void PresetsTableModel::addListener (PresetsTableListener* listener)
{
    listeners.add (listener);
}

void PresetsTableModel::removeListener (PresetsTableListener* listener)
{
    listeners.remove (listener);
}

juce::String PresetsTableModel::getBankName (const juce::String& path)
{
    // For a path whose folder is Pads, the bank is Pads. An empty path, as from an out-of-range
    // row, gives an empty bank.
    return path.isEmpty() ? juce::String() : juce::File (path).getParentDirectory().getFileName();
}

void PresetsTableModel::updateRows()
{
    rows.clear();

    // Row indices change here, so a note placed against an old row would stand beside the wrong
    // preset.
    if (renameRefusalNote != nullptr)
        renameRefusalNote->dismiss();

    // With no list, the table stays empty.
    if (files == nullptr)
        return;

    for (auto& path : *files)
    {
        const juce::File file (path);

        // Gone paths are consulted only here, so a dropped path leaves the rows at the next
        // rebuild.
        if (path.isEmpty() || presetfile::isHidden (file) || gonePaths.count (path) != 0)
            continue;

        // A row matches on its file name without extension or on its bank, so searching "pad"
        // keeps a preset named Warm Pad and any preset in a folder named Pads.
        if (NameCollation::contains (file.getFileNameWithoutExtension(), searchText)
            || NameCollation::contains (getBankName (path), searchText))
            rows.add (path);
    }
}

void PresetsTableModel::dropGonePath (const juce::String& path)
{
    // The rows are not rebuilt here; the path leaves them only at the next updateRows.
    gonePaths.insert (path);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowGone (t, path); });
}

//==============================================================================
void PresetsTableModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // The table is held by a SafePointer, which turns null once the table is deleted; nothing is
    // painted then.
    if (table == nullptr)
        return;

    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&table->getLookAndFeel()))
        look->drawPresetsTableRowBackground (*this, g, row, width, height, selected);
}

juce::Component* PresetsTableModel::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // Only the bank and name columns have cells. The model owns the old component it is handed, so
    // it deletes that component when returning none.
    if (columnId != bankColumn && columnId != nameColumn)
    {
        delete existing;
        return nullptr;
    }

    auto* label = dynamic_cast<PresetsTableLabel*> (existing);

    if (label == nullptr)
    {
        delete existing;
        label = new PresetsTableLabel();
        // A new label sends its mouse events to the model. Only name cells report edits, because
        // only they can be edited.
        label->addMouseListener (this, false);

        if (columnId == nameColumn)
            label->addListener (this);
    }

    // getPath gives an empty string for a row past the end, so a spare row shows blank cells.
    const auto path = getPath (row);

    // An edit belongs to the preset it began on: it survives a refresh only while the cell
    // still shows that preset (setting the text would end it).
    const bool editGoesOn = label->isBeingEdited() && label->path == path;

    // hideEditor(true) discards the typed name of an edit that no longer matches the row's preset.
    if (label->isBeingEdited() && ! editGoesOn)
        label->hideEditor (true);

    label->row = row;
    label->columnId = columnId;
    label->path = path;

    if (columnId == bankColumn)
    {
        label->setText (getBankName (path), juce::dontSendNotification);
        label->setEditable (false);
    }
    else if (! editGoesOn)
    {
        const juce::File file (path);
        label->setText (path.isEmpty() ? juce::String() : file.getFileNameWithoutExtension(), juce::dontSendNotification);
        const bool renamable = path.isNotEmpty() && roots.isUserFile (file);
        // A double-click edits only a user preset's name, and losing the focus discards what was
        // typed.
        label->setEditable (false, renamable, true);
    }

    if (table != nullptr && hasFrameworkColours (*table))
    {
        // Alternate rows take the odd or even text colour. The background is made transparent so
        // that paintRowBackground shows through.
        label->setColour (juce::Label::textColourId,
                          table->findColour (row % 2 != 0 ? colourIds::presetsTableOddText : colourIds::presetsTableEvenText));
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    }

    return label;
}

void PresetsTableModel::showRenameRefusal (const juce::String& path, const juce::String& reason)
{
    if (table == nullptr)
        return;

    if (renameRefusalNote == nullptr)
        renameRefusalNote = std::make_unique<RenameRefusalNote> (table->getListBox());

    // indexOfPath gives -1 for a preset not in the rows, and the note shows nothing for a negative
    // row.
    renameRefusalNote->show (indexOfPath (path), nameColumn, reason);
}

void PresetsTableModel::setCellHighlight (juce::TableListBox& list, int columnId, int row, bool hovered)
{
    auto* label = dynamic_cast<PresetsTableLabel*> (list.getCellComponent (columnId, row));

    if (label == nullptr || ! hasFrameworkColours (list))
        return;

    using namespace colourIds;
    // For example, hovering row 3 gives presetsTableNameOverOddText, and row 4 not hovered gives
    // presetsTableEvenText.
    const bool odd = row % 2 != 0;
    const auto textId = hovered ? (odd ? presetsTableNameOverOddText : presetsTableNameOverEvenText)
                                : (odd ? presetsTableOddText : presetsTableEvenText);

    // From the list box's look, so that a window's theme holds for the highlight too.
    label->setColour (juce::Label::backgroundColourId,
                      hovered ? list.findColour (presetsTableNameOver) : juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, list.findColour (textId));
}

void PresetsTableModel::highlightRow (juce::TableListBox& list, int row, bool hovered) const
{
    // Each visible column's cell, by id from 1 upward, is lit or put back.
    for (int c = 1; c <= list.getHeader().getNumColumns (true); ++c)
        setCellHighlight (list, c, row, hovered);
}

//==============================================================================
void PresetsTableModel::cellClicked (int row, int, const juce::MouseEvent& e)
{
    const auto path = getPath (row);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowClicked (e, t, path); });
}

void PresetsTableModel::cellDoubleClicked (int row, int, const juce::MouseEvent& e)
{
    const auto path = getPath (row);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowDoubleClicked (e, t, path); });
}

void PresetsTableModel::selectedRowsChanged (int lastRowSelected)
{
    // A selection change ends the refusal note, which belongs to the earlier row.
    if (renameRefusalNote != nullptr)
        renameRefusalNote->dismiss();

    // With no row selected, lastRowSelected is -1 and the listeners get an empty path.
    const auto path = getPath (lastRowSelected);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.selectionChanged (t, path); });
}

void PresetsTableModel::returnKeyPressed (int lastRowSelected)
{
    const auto path = getPath (lastRowSelected);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.returnKeyPressed (t, path); });
}

//==============================================================================
std::pair<PresetsTableModel::PresetsTableLabel*, juce::TableListBox*> PresetsTableModel::findCell (const juce::MouseEvent& e) const
{
    // Only a label placed inside a TableListBox counts. Any other component gives two nulls, so
    // callers need check only the label.
    auto* label = dynamic_cast<PresetsTableLabel*> (e.eventComponent);
    auto* list = label != nullptr ? label->findParentComponentOfClass<juce::TableListBox>() : nullptr;
    return { list != nullptr ? label : nullptr, list };
}

void PresetsTableModel::mouseDown (const juce::MouseEvent& e)
{
    auto [label, list] = findCell (e);

    if (label == nullptr)
        return;

    // The label takes the press from the row: it selects the row as the row would, and the
    // press counts as a click on it.
    if (list->getSelectedRow (0) != label->row)
        list->selectRow (label->row, false, true);

    // selectRow deselects the other rows first, so the listeners hear of the selection change
    // before they hear of this click.
    const auto path = getPath (label->row);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowClicked (e, t, path); });
}

void PresetsTableModel::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto [label, list] = findCell (e);

    if (label == nullptr)
        return;

    // A double-click on a row that is not yet selected only selects it. The listeners hear of a
    // double-click only on a row that was already selected.
    if (list->getSelectedRow (0) != label->row)
    {
        list->selectRow (label->row, false, true);
        return;
    }

    const auto path = getPath (label->row);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowDoubleClicked (e, t, path); });
}

void PresetsTableModel::mouseEnter (const juce::MouseEvent& e)
{
    hoverChanged (e, true);
}

void PresetsTableModel::mouseExit (const juce::MouseEvent& e)
{
    hoverChanged (e, false);
}

void PresetsTableModel::hoverChanged (const juce::MouseEvent& e, bool entered)
{
    auto [label, list] = findCell (e);

    if (label == nullptr)
        return;

    // The row and path are read before the listeners run, because a listener may refresh the table
    // and reuse this label.
    const auto row = label->row;
    const auto path = getPath (row);
    // A listener may delete the list box; the SafePointer then turns null and the highlight is
    // skipped.
    const juce::Component::SafePointer<juce::TableListBox> safeList (list);
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t)
    {
        if (entered)
            l.rowHovered (e, t, path);
        else
            l.rowHoverEnded (e, t, path);
    });

    // The selected row is not lit up; a row the mouse leaves always goes back.
    if (safeList != nullptr && (! entered || safeList->getSelectedRow (0) != row))
        highlightRow (*safeList, row, entered);
}

void PresetsTableModel::labelTextChanged (juce::Label* changed)
{
    auto* label = dynamic_cast<PresetsTableLabel*> (changed);

    if (label == nullptr)
        return;

    // The path comes from the label, so the rename names the preset the edit began on even if the
    // rows have moved since.
    const auto path = label->path;
    const auto newName = label->getText();
    callListeners ([&] (PresetsTableListener& l, PresetsTable* t) { l.rowRenamed (t, path, newName); });
}
}
