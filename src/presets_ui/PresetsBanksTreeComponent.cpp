#include "presets_ui/PresetsBanksTreeComponent.h"
#include "core/presets/PresetFile.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
namespace
{
/** Folders only, hidden ones left out. Asked on the scan thread. */
struct VisibleFoldersFilter : juce::FileFilter
{
    VisibleFoldersFilter() : juce::FileFilter ("folders only") {}

    bool isFileSuitable (const juce::File&) const override { return false; }
    bool isDirectorySuitable (const juce::File& folder) const override { return ! presetfile::isHidden (folder); }
};
}

PresetsBanksTreeComponent::PresetsBanksTreeComponent (const juce::File& root, int iconFolderStyle)
    : folderFilter (std::make_unique<VisibleFoldersFilter>())
{
    treeView.onScanStarted = [this] { updateScanThread(); };
    treeView.onListChanged = [this]
    {
        updateScanThread();
        retryUnlandedSelection();
    };
    treeView.setRootItemVisible (true);
    treeView.setDefaultOpenness (true);
    treeView.setIndentSize (10);
    treeView.setOpenCloseButtonsVisible (true);
    treeView.setMultiSelectEnabled (false);
    treeView.addListener (this);
    treeView.getProperties().set ("iconFolderStyle", iconFolderStyle);
    addAndMakeVisible (treeView);

    if (root.getFullPathName().isNotEmpty() && root.isDirectory())
        setRoot (root);

    updateOpacity();
}

PresetsBanksTreeComponent::~PresetsBanksTreeComponent()
{
    scanThread.stopThread (threadStopTimeoutMs);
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
    folderList.setDirectory (folder, true, false);
    treeView.refresh();
    updateScanThread();
}

bool PresetsBanksTreeComponent::selectFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory() || ! presetfile::isInside (folder, rootFolder))
        return false;

    // A folder no item shows yet may be new: list again (the lists that are filling will show it).
    if (treeView.findItemFor (folder) == nullptr && ! treeView.isScanning())
        treeView.rescan();

    updateScanThread();
    requestSelection (folder);
    return true;
}

void PresetsBanksTreeComponent::rescan()
{
    treeView.rescan();
    updateScanThread();
    requestSelection (currentFolder);
}

void PresetsBanksTreeComponent::requestSelection (const juce::File& folder)
{
    currentFolder = requestedFolder = folder;
    selector = std::make_unique<FileTreeFileSelector::SelectDeeplyNestedFile> (&treeView, folder);
}

void PresetsBanksTreeComponent::retryUnlandedSelection()
{
    // The selector's tries may all come before a slow disk has listed the way to the folder:
    // once every list is in, it is asked for again. Each new try opens the way further or
    // finds nothing more to list, so this ends.
    if (requestedFolder == juce::File() || treeView.isScanning() || getPendingSelection() != nullptr
        || treeView.getSelectedFile() == requestedFolder)
        return;

    selector = std::make_unique<FileTreeFileSelector::SelectDeeplyNestedFile> (&treeView, requestedFolder);
}

const FileTreeFileSelector::SelectDeeplyNestedFile* PresetsBanksTreeComponent::getPendingSelection() const
{
    return selector != nullptr && selector->isPending() ? selector.get() : nullptr;
}

void PresetsBanksTreeComponent::updateScanThread()
{
    if (treeView.isScanning())
        scanThread.startThread();
    else if (scanThread.isThreadRunning())
        scanThread.stopThread (threadStopTimeoutMs);
}

//==============================================================================
void PresetsBanksTreeComponent::selectionChanged()
{
    const auto folder = treeView.getSelectedFile (0);

    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    // Asked for or clicked: nothing is pending any more.
    currentFolder = folder;
    requestedFolder = juce::File();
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
