#include "presets_ui/PresetsBrowserComponent.h"
#include "core/platform/NameCollation.h"
#include "core/platform/PathHash.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetReadRules.h"
#include "presets_ui/PresetsTableModel.h"

#include <unordered_set>
#include <utility>

namespace corvel
{
PresetsBrowserComponent::PresetsBrowserComponent (PresetFileManager& m, int iconFolderStyle)
    : checker (m.getChecker()),
      currentPreset (m.getCurrentPreset()),
      fileOperations (m.getFileOperations()),
      banksTree ({}, iconFolderStyle),
      presetsTable (m, &files)
{
    setBufferedToImage (true);

    addAndMakeVisible (banksTree);
    banksTree.addListener (this);
    // The product's own data folders (the wavetables) are no banks while they hold no preset.
    banksTree.setBankFilter (bankFilter.getTest());

    // Horizontal: the tree, the divider, the table and panel; negative sizes are proportions.
    layout.setItemLayout (0, -0.2, -0.5, -0.25);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.5, -0.8, -0.75);
    addAndMakeVisible (divider);
    addAndMakeVisible (rightColumn);

    bankListing.onPartlyListed = [this] (const juce::File& folder, const juce::Array<juce::File>& presets)
    { showPartListing (folder, presets); };

    subscriptions.push_back (fileOperations.presetSaved.subscribeOnMessageThread ([this] (const juce::File& file, auto&&) { followChange ({}, file); }));
    subscriptions.push_back (currentPreset.presetLoaded.subscribeOnMessageThread ([this] (const juce::File& file, auto&&) { presetLoaded (file); }));
    subscriptions.push_back (fileOperations.presetRenamed.subscribeOnMessageThread ([this] (const juce::File& from, const juce::File& to) { presetRenamed (from, to); }));
    subscriptions.push_back (fileOperations.presetDeleted.subscribeOnMessageThread ([this] (const juce::File& file, auto&&) { followChange (file.getFullPathName(), {}); }));
    subscriptions.push_back (fileOperations.bankCreated.subscribeOnMessageThread ([this] (auto&&) { banksTree.rescan(); }));
    // Tells at once of the current preset.
    currentPreset.tellCurrentPreset();
    // Heard before the table itself, which loads on a click.
    presetsTable.getModel().addListener (this);
}

PresetsBrowserComponent::~PresetsBrowserComponent()
{
    subscriptions.clear();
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
    if (folder.getFullPathName().isEmpty())
        return;

    // A bank chosen again is listed again: files may have come or gone meanwhile.
    bankFolder = folder.getFullPathName();
    listBank (true);
}

void PresetsBrowserComponent::refillList()
{
    listBank (true);
}

void PresetsBrowserComponent::listBank (bool selectCurrent)
{
    selectCurrentWhenListed = selectCurrentWhenListed || selectCurrent;

    // A bank that vanished lists nothing, on the thread: nothing of it stays then.
    if (bankFolder.isNotEmpty())
        bankListing.request (juce::File (bankFolder));
    else
        showListing ({}, {});
}

void PresetsBrowserComponent::showListing (const juce::File& folder, const juce::Array<juce::File>& presets)
{
    // A listing of a bank chosen before another one is no longer wanted.
    if (folder.getFullPathName() != bankFolder)
        return;

    files.clearQuick();

    for (auto& file : presets)
        files.add (file.getFullPathName());

    // As the disk has them now: a preset that proved gone is gone from the list, and one that
    // came back is back.
    listedBank = bankFolder;
    presetsTable.getModel().forgetGonePaths();
    presetsTable.refreshContent();

    if (std::exchange (selectCurrentWhenListed, false))
        selectCurrentRow();
}

void PresetsBrowserComponent::showPartListing (const juce::File& folder, const juce::Array<juce::File>& presets)
{
    if (folder.getFullPathName() != bankFolder || presets.isEmpty())
        return;

    juce::StringArray shown;
    shown.ensureStorageAllocated (juce::jmax (presets.size(), files.size()));

    for (auto& file : presets)
        shown.add (file.getFullPathName());

    // Read so far is what sorts first: the rows this bank showed before that sort after it stay
    // below, so that no row leaves and comes back.
    if (listedBank == bankFolder)
    {
        auto before = files;
        NameCollation::insertFile (before, presets.getLast());

        for (int i = before.indexOf (shown[shown.size() - 1]) + 1; i < before.size(); ++i)
            shown.add (before[i]);
    }

    files = std::move (shown);
    presetsTable.refreshContent();

    if (selectCurrentWhenListed && files.contains (currentFile))
    {
        selectCurrentWhenListed = false;
        selectCurrentRow();
    }
}

juce::Array<juce::File> PresetsBrowserComponent::listPresets (const PresetSummaryReading& reading, const juce::File& folder,
                                                              const std::function<bool()>& shouldStop,
                                                              const FolderListingThread::SoFar& soFar)
{
    juce::Array<juce::File> presets;
    auto handedOverAt = juce::Time::getMillisecondCounter();
    auto wait = firstRowsAfterMs;
    auto handedOver = 0;

    // Every preset below the bank, sub-banks included; the checker's test also leaves out
    // what is no regular file.
    const auto entries = listedOnce (presetfile::findFileEntries (folder, reading.rules->getExtension()));
    auto advised = 0;

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);

        // The rows found so far, now and then: a bank of new files fills in as it is read.
        if (soFar != nullptr && presets.size() > handedOver && juce::Time::getMillisecondCounter() - handedOverAt >= wait)
        {
            soFar (presets);
            handedOver = presets.size();
            handedOverAt = juce::Time::getMillisecondCounter();
            wait = moreRowsEveryMs;
        }

        if (shouldStop != nullptr && shouldStop())
            break;

        // The files not read before are asked of the disk a few ahead of their reads, so that
        // it works on several at once: a bank after a reboot is read at the disk's pace, not
        // one wait after the other.
        for (const auto end = juce::jmin (entries.size(), i + readAheadFiles); advised < end; ++advised)
            if (const auto& ahead = entries.getReference (advised); ! reading.summaries->peek (ahead).has_value())
                safefiles::adviseReadSoon (ahead.realFile);

        // The walk's look at the file tells whether what was read of it is still good.
        if (reading.get (entry).valid)
            presets.add (entry.file);
    }

    return presets;
}

void PresetsBrowserComponent::listAgainForCurrent (const juce::String& path)
{
    if (path.isNotEmpty() && path == currentFile && ! currentPreset.isDirty())
        listBank (false);
}

juce::Array<folderscan::Entry> PresetsBrowserComponent::listedOnce (juce::Array<folderscan::Entry> found)
{
    // A link back up the folders ("up -> ..") reaches files a second time under a longer path:
    // each file is kept once, at its own path when no link leads to it, else at the first.
    // The walk resolved the links it met (a file whose path cannot be resolved is left out).
    // Hashed: a bank's paths share a long start, which ordered comparisons go through again
    // and again.
    std::unordered_set<juce::String, PathHash, PathEqual> direct, kept;
    direct.reserve ((size_t) found.size());
    kept.reserve ((size_t) found.size());
    juce::Array<folderscan::Entry> once;
    once.ensureStorageAllocated (found.size());
    const PathEqual samePath;

    for (auto& entry : found)
        if (samePath (entry.realFile.getFullPathName(), entry.file.getFullPathName()))
            direct.insert (entry.realFile.getFullPathName());

    for (auto& entry : found)
    {
        const auto& real = entry.realFile.getFullPathName();
        const bool isDirect = samePath (real, entry.file.getFullPathName());

        if (real.isEmpty() || (! isDirect && direct.count (real) != 0) || ! kept.insert (real).second)
            continue;

        once.add (std::move (entry));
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

    // A preset not listed yet (just saved) is selected once its listing arrives.
    if (! presetsTable.selectPath (currentFile))
        selectCurrentWhenListed = true;
}

//==============================================================================
void PresetsBrowserComponent::showPresetInfo (const juce::String& path)
{
    // An empty path is no file: the panel shows its fallbacks.
    infoPath = path;
    infoPanel.showPreset (checker, juce::File (path));
}

void PresetsBrowserComponent::presetLoaded (const juce::File& file)
{
    currentFile = file.getFullPathName();
    showPresetInfo (currentFile);
}

void PresetsBrowserComponent::presetRenamed (const juce::File& oldFile, const juce::File& newFile)
{
    const auto oldPath = oldFile.getFullPathName(), newPath = newFile.getFullPathName();

    // The current preset follows its file; so do the page's, the selection and the panel.
    if (currentFile == oldPath)
        currentFile = newPath;

    presetsTable.followRename (oldPath, newPath);
    const bool wasShown = infoPath == oldPath;
    followChange (oldPath, newFile);

    if (wasShown)
        showPresetInfo (newPath);
}

void PresetsBrowserComponent::followChange (const juce::String& oldPath, const juce::File& newFile)
{
    if (isListing())
    {
        listBank (false);
        return;
    }

    const juce::File bank (bankFolder);
    auto changed = oldPath.isNotEmpty() && files.contains (oldPath);
    files.removeString (oldPath);

    // The file operations wrote it: a valid preset; shown when it lies in the bank. Gone since,
    // its own event follows this one.
    if (bankFolder.isNotEmpty() && presetfile::isInside (newFile, bank))
        changed = NameCollation::insertFile (files, newFile) || changed;

    if (changed)
        presetsTable.refreshContent();
}

void PresetsBrowserComponent::rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&)
{
    showPresetInfo (files.contains (currentFile) ? currentFile : juce::String());
}
}
