#include "presets_ui/PresetsBanksTreeComponent.h"
#include "core/presets/PresetFile.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <utility>

namespace corvel
{
PresetsBanksTreeComponent::PresetsBanksTreeComponent (const juce::File& root, int iconFolderStyle)
{
    treeView.onListChanged = [this] { selectWantedFolder(); };
    treeView.setRootItemVisible (true);
    treeView.setDefaultOpenness (true);
    treeView.setIndentSize (10);
    treeView.setOpenCloseButtonsVisible (true);
    treeView.setMultiSelectEnabled (false);
    treeView.addListener (this);
    corvel::ControlStyle folders;
    folders.folderIconStyle = iconFolderStyle;
    corvel::ControlStyle::set (treeView, folders);
    addAndMakeVisible (treeView);

    if (root.getFullPathName().isNotEmpty())
        setRoot (root);

    updateOpacity();
}

PresetsBanksTreeComponent::~PresetsBanksTreeComponent()
{
    treeView.removeListener (this);
    selector.reset();
}

void PresetsBanksTreeComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PresetsBanksTreeComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void PresetsBanksTreeComponent::setRoot (const juce::File& folder)
{
    rootFolder = folder;
    treeView.setRoot (folder);
}

bool PresetsBanksTreeComponent::selectFolder (const juce::File& folder, const juce::File& insteadWhenNotThere)
{
    const bool isRoot = rootFolder != juce::File() && folder == rootFolder;

    if (folder.getFullPathName().isEmpty() || ! (isRoot || presetfile::isInside (folder, rootFolder)))
        return false;

    // A folder no item shows yet may be new: list again. A list still filling may have
    // been read before the folder was made, so it starts again too. Whether it is there, the
    // listings tell.
    if (treeView.findItemFor (folder) == nullptr)
        treeView.rescan();

    requestSelection (folder, insteadWhenNotThere);
    return true;
}

void PresetsBanksTreeComponent::rescan()
{
    treeView.rescan();
    requestSelection (currentFolder);
}

void PresetsBanksTreeComponent::setBankFilter (std::function<bool (const juce::File&)> isBank)
{
    treeView.setFolderFilter (std::move (isBank));

    if (rootFolder != juce::File())
        treeView.rescan();
}

void PresetsBanksTreeComponent::requestSelection (const juce::File& folder, const juce::File& insteadWhenNotThere)
{
    currentFolder = folder;
    wantedFolder = folder;
    insteadOfWanted = insteadWhenNotThere;
    selector = std::make_unique<FileTreeFileSelector::SelectDeeplyNestedFile> (&treeView, folder);
}

void PresetsBanksTreeComponent::selectWantedFolder()
{
    if (wantedFolder == juce::File())
        return;

    if (treeView.shows (wantedFolder) == FolderTreeItem::Shows::no)
    {
        selector.reset();
        wantedFolder = juce::File();

        if (const auto instead = std::exchange (insteadOfWanted, juce::File()); instead != juce::File())
            requestSelection (instead);

        return;
    }

    if (treeView.isScanning() || getPendingSelection() != nullptr)
        return;

    // Opens the way as far as it is listed; a folder it opens fills its list and brings
    // us back here, one level further.
    treeView.setSelectedFile (wantedFolder);

    if (auto* item = treeView.findItemFor (wantedFolder); item != nullptr && item->isSelected())
        treeView.scrollToKeepItemVisible (item);
}

const FileTreeFileSelector::SelectDeeplyNestedFile* PresetsBanksTreeComponent::getPendingSelection() const
{
    return selector != nullptr && selector->isPending() ? selector.get() : nullptr;
}

//==============================================================================
void PresetsBanksTreeComponent::selectionChanged()
{
    const auto folder = treeView.getSelectedFile (0);

    if (folder.getFullPathName().isEmpty())
        return;

    // The folder chosen now wins over one still asked for.
    if (selector != nullptr && selector->getTarget() != folder)
        selector.reset();

    currentFolder = folder;
    wantedFolder = juce::File();
    insteadOfWanted = juce::File();

    // A click that changed the selection tells of itself right after this; a selection made
    // otherwise is never followed by one.
    selectedByThisPress = true;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<PresetsBanksTreeComponent> (this)]
    {
        if (safeThis != nullptr)
            safeThis->selectedByThisPress = false;
    });

    tellChosen (folder);
}

void PresetsBanksTreeComponent::fileClicked (const juce::File& folder, const juce::MouseEvent&)
{
    if (std::exchange (selectedByThisPress, false) || folder != currentFolder)
        return;

    tellChosen (folder);
}

void PresetsBanksTreeComponent::tellChosen (const juce::File& folder)
{
    // Banks made or removed elsewhere since the tree was listed come or go with any choice;
    // items still listed keep their state (open, selected), and a chosen folder that vanished
    // loses its item once its parent's listing arrives.
    treeView.rescan();

    listeners.call ([this, &folder] (Listener& l) { l.bankSelected (*this, folder); });
}

//==============================================================================
void PresetsBanksTreeComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::TextEditor::outlineColourId));
    g.drawRect (getLocalBounds(), 1);

    // On a hi-res display only the inner half of the outline's pixel shows.
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (isOpaque() && look != nullptr && look->hiResDrawing)
    {
        g.setColour (findColour (juce::TreeView::backgroundColourId));
        g.drawRect (getLocalBounds().toFloat(), 0.5f);
    }
}

void PresetsBanksTreeComponent::resized()
{
    treeView.setBounds (getLocalBounds().reduced (1));
}

void PresetsBanksTreeComponent::colourChanged()
{
    updateOpacity();
}

void PresetsBanksTreeComponent::lookAndFeelChanged()
{
    updateOpacity();
}

void PresetsBanksTreeComponent::updateOpacity()
{
    setOpaque (findColour (juce::TreeView::backgroundColourId).getAlpha() == 255);
    repaint();
}
}
