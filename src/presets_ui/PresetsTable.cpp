#include "presets_ui/PresetsTable.h"
#include "controls/NoticeWindow.h"
#include "controls/PlatformUi.h"
#include "core/presets/PresetFileManager.h"
#include "core/presets/PresetRefusalText.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/PopupMenuClick.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsTableModel.h"
#include "presets_ui/RenameRefusalText.h"

namespace corvel
{
PresetsTable::PresetsTable (PresetFileManager& presets, const juce::StringArray* files)
    : roots (presets.getRoots()),
      checker (presets.getChecker()),
      currentPreset (presets.getCurrentPreset()),
      fileOperations (presets.getFileOperations()),
      model (std::make_unique<PresetsTableModel> (*this, roots, files))
{
    setUpHeader();
    model->updateRows();
    listBox.setModel (model.get());
    listBox.setAutoSizeMenuOptionShown (false);
    addAndMakeVisible (listBox);

    model->addListener (this);
    colourChanged();
}

PresetsTable::~PresetsTable()
{
    // JUCE's list box asks its rows about the keyboard focus while it is half destroyed: a
    // focused cell (a name clicked or being edited when the window closes) must let go first.
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    model->removeListener (this);
}

//==============================================================================
void PresetsTable::refreshContent()
{
    // Selecting and deselecting below reports the selection, which rewrites the path.
    const auto wanted = selectedPath;
    model->updateRows();
    listBox.updateContent();

    if (! selectPath (wanted))
        listBox.deselectAllRows();

    listBox.repaint();

    // A scroll bar that came or went changes the width the columns share.
    auto& header = listBox.getHeader();

    if (header.isStretchToFitActive())
        header.resizeAllColumnsToFit (listBox.getVisibleContentWidth());
}

bool PresetsTable::selectPath (const juce::String& path)
{
    const auto row = model->indexOfPath (path);

    if (row < 0)
        return false;

    listBox.selectRow (row, false, true);
    return true;
}

void PresetsTable::followRename (const juce::String& oldPath, const juce::String& newPath)
{
    if (selectedPath == oldPath)
        selectedPath = newPath;
}

//==============================================================================
void PresetsTable::rowClicked (const juce::MouseEvent& e, PresetsTable*, const juce::String& path)
{
    if (isPopupMenuClick (e))
        showContextMenu (path);
    else
        load (path);
}

void PresetsTable::returnKeyPressed (PresetsTable*, const juce::String& path)
{
    load (path);
}

void PresetsTable::selectionChanged (PresetsTable*, const juce::String& path)
{
    selectedPath = path;
}

void PresetsTable::rowRenamed (PresetsTable*, const juce::String& path, const juce::String& newName)
{
    const bool renamed = path.isNotEmpty() && renamePresetFile (roots, fileOperations, juce::File (path), newName);

    // The rows as the owner's list has them now: under the new name, or under the old one
    // again when the rename was refused, saying why beside it.
    refreshContent();

    if (! renamed && path.isNotEmpty())
        model->showRenameRefusal (path, describeRenameRefusal (roots, juce::File (path), newName));
}

void PresetsTable::load (const juce::String& path)
{
    if (path.isEmpty())
        return;

    // The load begins the undo step itself, and leaves the current preset alone while clean.
    // Listed but refused: gone since it was listed, or what only the full read tells (a
    // damaged part, bytes the quick read of the lists does not judge), said as a drop's
    // refusal is.
    currentPreset.loadPresetFile (juce::File (path), &currentPreset.getUndoManager(),
                                  [table = juce::Component::SafePointer<PresetsTable> (this), path] (presetfile::Refusal why)
    {
        if (table == nullptr || why == presetfile::Refusal::none)
            return;

        if (why == presetfile::Refusal::missing && ! juce::File (path).exists())
        {
            table->model->dropGonePath (path);

            // A listener told of it may have closed the window.
            if (table == nullptr)
                return;

            table->refreshContent();
            table->showNotice (TRANS ("This preset is no longer there: it was deleted or moved elsewhere."));
            return;
        }

        table->showNotice (describePresetRefusal (why), TRANS ("The preset was not loaded"));
    });
}

bool PresetsTable::renamePresetFile (const PresetRoots& roots, PresetFileOperations& operations, const juce::File& file,
                                     const juce::String& newName)
{
    return roots.isUserFile (file) && operations.renamePreset (file, newName);
}

//==============================================================================
int PresetsTable::getContextMenuItemHeight() const
{
    return juce::roundToInt (0.75f * (float) listBox.getRowHeight());
}

const juce::PopupMenu& PresetsTable::buildContextMenu (const juce::String& path)
{
    const auto forUserFiles = path.isNotEmpty() && roots.isUserFile (juce::File (path));

    contextMenu.clear();
    contextMenu.addItem (renameItem, TRANS ("Rename"), forUserFiles);
    contextMenu.addItem (deleteItem, TRANS ("Delete Preset"), forUserFiles);
    contextMenu.addSeparator();
    contextMenu.addItem (setAsDefaultItem, TRANS ("Set as default Preset"));
    contextMenu.addSeparator();
    contextMenu.addItem (revealItem, TRANS ("Reveal in the finder"));
    return contextMenu;
}

void PresetsTable::showContextMenu (const juce::String& path)
{
    if (path.isEmpty())
        return;

    buildContextMenu (path);
    contextMenu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (getContextMenuItemHeight()),
                               [safeTable = juce::Component::SafePointer<PresetsTable> (this), path] (int result)
                               {
                                   if (safeTable != nullptr)
                                       contextMenuResult (result, safeTable.getComponent(), path);
                               });
}

void PresetsTable::contextMenuResult (int result, PresetsTable* table, const juce::String& path)
{
    if (table == nullptr || path.isEmpty())
        return;

    const juce::File file (path);

    switch (result)
    {
        case renameItem:
            table->editName (path);
            break;

        case deleteItem:
            table->deletePresetFile (file);
            break;

        case setAsDefaultItem:
            table->fileOperations.setDefaultPreset (file);
            break;

        case revealItem:
            // The launcher gets the folder as one argument, never through a shell.
            platform::openFolder (file.getParentDirectory());
            break;

        default:
            break;
    }
}

void PresetsTable::editName (const juce::String& path)
{
    // Once the menu that asked for it has given the keyboard focus back, or the editor
    // would lose it at once.
    juce::MessageManager::callAsync ([safeTable = juce::Component::SafePointer<PresetsTable> (this), path]
    {
        if (safeTable == nullptr)
            return;

        auto& table = *safeTable;
        const auto row = table.model->indexOfPath (path);

        if (row < 0 || ! table.roots.isUserFile (juce::File (path)))
            return;

        table.listBox.scrollToEnsureRowIsOnscreen (row);

        if (auto* label = dynamic_cast<juce::Label*> (table.listBox.getCellComponent (PresetsTableModel::nameColumn, row)))
            if (label->isShowing())
                label->showEditor();
    });
}

void PresetsTable::deletePresetFile (const juce::File& file)
{
    // Factory and designer presets: the menu item was disabled, and nothing happens.
    if (! roots.isUserFile (file) || fileOperations.deletePreset (file))
        return;

    showNotice (TRANS ("The preset could not be deleted."));
}

void PresetsTable::showNotice (const juce::String& message, const juce::String& title)
{
    notice = std::make_unique<NoticeWindow> (title, message, getLookAndFeel());
    notice->addButton (TRANS ("OK"));
    notice->open ([safeTable = juce::Component::SafePointer<PresetsTable> (this)] (int)
    {
        if (safeTable != nullptr)
            safeTable->notice.reset();
    });
}

//==============================================================================
void PresetsTable::setUpHeader()
{
    if (listBox.getHeader().getNumColumns (false) > 0)
        return;

    // Set up only under the framework's looks, which draw it.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) != nullptr)
        setupPresetsHeader (listBox.getHeader());
}

void PresetsTable::retranslate()
{
    // A header without columns yet gets them, named, under the first look of ours.
    if (listBox.getHeader().getNumColumns (false) > 0)
        namePresetsColumns (listBox.getHeader());
}

void PresetsTable::lookAndFeelChanged()
{
    // Built before a look of ours was around, the table gets its columns from the first one.
    setUpHeader();
    contextMenu.setLookAndFeel (&getLookAndFeel());
    colourChanged();
}

void PresetsTable::colourChanged()
{
    // The framework's colour ids: another look has none of them.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    const auto background = findColour (colourIds::presetsTableBackground);
    setOpaque (background.isOpaque() && findColour (juce::ListBox::outlineColourId).isOpaque());
    listBox.setColour (juce::ListBox::backgroundColourId, background);
    resized();
}

void PresetsTable::resized()
{
    // Opaque, the outline drawn around it takes the outer pixel.
    listBox.setBounds (isOpaque() ? getLocalBounds().reduced (1) : getLocalBounds());
}

void PresetsTable::paint (juce::Graphics& g)
{
    const auto outline = findColour (juce::ListBox::outlineColourId);
    g.setColour (outline);
    g.drawRect (getLocalBounds(), 1);

    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()); look != nullptr && look->hiResDrawing)
    {
        g.setColour (outline.brighter (0.9f));
        g.drawRect (getLocalBounds().toFloat(), 0.5f);
    }
}
}
