#include "presets_ui/PresetsBrowserComponent.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "presets_ui/PresetsTableModel.h"

#include <set>

namespace corvel
{
PresetsBrowserComponent::PresetsBrowserComponent (PresetFileManager& m, int iconFolderStyle)
    : manager (m), banksTree ({}, iconFolderStyle)
{
    setBufferedToImage (true);

    addAndMakeVisible (banksTree);
    banksTree.addListener (this);

    // Horizontal: the tree, the divider, the table and panel; negative sizes are proportions.
    layout.setItemLayout (0, -0.2, -0.5, -0.25);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.5, -0.8, -0.75);
    addAndMakeVisible (divider);
    addAndMakeVisible (rightColumn);

    // Tells at once of the current preset.
    manager.addListener (this);
    // Heard before the table itself, which loads on a click.
    presetsTable.getModel().addListener (this);
}

PresetsBrowserComponent::~PresetsBrowserComponent()
{
    manager.removeListener (this);
    presetsTable.getModel().removeListener (this);
    banksTree.removeListener (this);
}

void PresetsBrowserComponent::resized()
{
    juce::Component* items[] = { &banksTree, &divider, &rightColumn };
    layout.layOutComponents (items, 3, 0, 5, getWidth(), juce::jmax (0, getHeight() - 5), false, true);
}

//==============================================================================
PresetsBrowserComponent::SmallVerticalCompHolder::SmallVerticalCompHolder (juce::Component& topPart, juce::Component& bottomPart)
    : top (topPart), bottom (bottomPart)
{
    layout.setItemLayout (0, -0.2, -0.9, -0.7);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.1, -0.8, -0.3);
    addAndMakeVisible (divider);
    addAndMakeVisible (top);
    addAndMakeVisible (bottom);
}

void PresetsBrowserComponent::SmallVerticalCompHolder::resized()
{
    juce::Component* items[] = { &top, &divider, &bottom };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
}

//==============================================================================
void PresetsBrowserComponent::bankSelected (PresetsBanksTreeComponent&, const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    bankFolder = folder.getFullPathName();
    refillList();
}

void PresetsBrowserComponent::refillList()
{
    files.clearQuick();

    // Every preset below the bank, sub-banks included; the manager's test also leaves out
    // what is no regular file.
    if (bankFolder.isNotEmpty())
        for (auto& file : listedOnce (presetfile::findFiles (juce::File (bankFolder), manager.getExtension())))
            if (manager.isValidPresetFile (file))
                files.add (file.getFullPathName());

    presetsTable.refreshContent();
    selectCurrentRow();
}

juce::Array<juce::File> PresetsBrowserComponent::listedOnce (const juce::Array<juce::File>& found)
{
    // A link back up the folders ("up -> ..") reaches files a second time under a longer path:
    // each file is kept once, at its own path when no link leads to it, else at the first.
    std::set<juce::String> direct, kept;
    juce::Array<juce::File> realFiles, once;

    for (auto& file : found)
    {
        const auto real = safefiles::resolveLinks (file);
        realFiles.add (real);

        if (real == file)
            direct.insert (real.getFullPathName());
    }

    for (int i = 0; i < found.size(); ++i)
    {
        const auto real = realFiles.getReference (i).getFullPathName();
        const bool isDirect = realFiles.getReference (i) == found.getReference (i);

        if (real.isEmpty() || (! isDirect && direct.count (real) != 0) || ! kept.insert (real).second)
            continue;

        once.add (found.getReference (i));
    }

    return once;
}

void PresetsBrowserComponent::selectCurrentRow()
{
    presetsTable.selectPath (currentFile);
}

void PresetsBrowserComponent::setSearchText (const juce::String& text)
{
    presetsTable.getModel().setSearchText (text);
    presetsTable.refreshContent();

    if (presetsTable.getSelectedPath().isEmpty())
        selectCurrentRow();
}

void PresetsBrowserComponent::revealPreset (const juce::File& file)
{
    currentFile = file.getFullPathName();

    // The bank's list arrives with the tree's selection, which then selects the row.
    const juce::File bank (bankFolder);

    if (bankFolder.isEmpty() || ! file.isAChildOf (bank))
        banksTree.selectFolder (file.getParentDirectory());

    if (file.existsAsFile())
        selectCurrentRow();
}

//==============================================================================
void PresetsBrowserComponent::showPresetInfo (const juce::String& path)
{
    // An empty path is no file: the panel shows its fallbacks.
    infoPanel.showPreset (manager, juce::File (path));
}

void PresetsBrowserComponent::presetLoaded (PresetFileManager&, const juce::File& file, const juce::String&)
{
    currentFile = file.getFullPathName();
    showPresetInfo (currentFile);
}

void PresetsBrowserComponent::presetRenamed (PresetFileManager&, const juce::File& oldFile, const juce::File& newFile)
{
    // The manager's current preset follows its file; so does the page's.
    if (currentFile == oldFile.getFullPathName())
        currentFile = newFile.getFullPathName();

    refillList();
}

void PresetsBrowserComponent::rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&)
{
    showPresetInfo (files.contains (currentFile) ? currentFile : juce::String());
}
}
