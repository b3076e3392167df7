#include "core/presets/PresetLists.h"
#include "core/ThreadRules.h"
#include "core/platform/NameCollation.h"
#include "core/platform/PathHash.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetFolderListing.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSettingsEntry.h"
#include "core/presets/PresetSummaries.h"
#include "core/state/XmlChildren.h"

#include <algorithm>
#include <unordered_set>

namespace corvel
{
PresetLists::PresetLists (const PresetRoots& r, const PresetFileChecker& c, juce::CriticalSection& lock, PresetSettingsEntry& s)
    : roots (r), checker (c), stateLock (lock), settings (s)
{
}

bool PresetLists::waitForCheck (int maxWaitMs, int maxFiles)
{
    jassert (threadrules::isFreeOf (stateLock));
    return listCheck.waitForFilesLeft (maxWaitMs, maxFiles);
}

void PresetLists::detachEvents()
{
    for (auto* event : allListEvents())
        event->detach();

    recentListChanged.detach();
}

juce::StringArray PresetLists::getFactoryList() const
{
    const juce::ScopedLock sl (stateLock);
    return factory;
}

juce::StringArray PresetLists::getDesignersList() const
{
    const juce::ScopedLock sl (stateLock);
    return designers;
}

juce::StringArray PresetLists::getUserList() const
{
    const juce::ScopedLock sl (stateLock);
    return user;
}

juce::StringArray PresetLists::getRecentList() const
{
    const juce::ScopedLock sl (stateLock);
    return recent;
}

void PresetLists::check (const juce::Array<juce::File>& unread, const juce::Array<juce::File>& tidiedRoots,
                         const juce::Array<juce::Array<juce::String>>& listedBelowRoots)
{
    auto rules = checker.getRules();
    auto cache = presetsummaries::cacheFor (roots, *rules);
    listCheck.check ({ std::move (rules), std::move (cache), unread, tidiedRoots, listedBelowRoots });
}

template <typename Keep>
void PresetLists::keepListed (Keep&& keep)
{
    bool changed[3] = {};

    {
        const juce::ScopedLock sl (stateLock);
        const auto lists = allLists();

        for (size_t i = 0; i < lists.size(); ++i)
        {
            juce::StringArray kept;
            kept.ensureStorageAllocated (lists[i]->size());

            for (auto& path : *lists[i])
                if (keep (path))
                    kept.add (path);

            changed[i] = kept.size() != lists[i]->size();

            if (changed[i])
                *lists[i] = std::move (kept);
        }
    }

    const auto events = allListEvents();

    for (size_t i = 0; i < events.size(); ++i)
        if (changed[i])
            events[i]->send();
}

template <typename KeepAt>
void PresetLists::keepListedAt (KeepAt&& keepAt)
{
    size_t position = 0;
    // The lists hold what they held when the positions were taken: nothing writes them while
    // the instance is built.
    keepListed ([&] (const juce::String&) { return keepAt (position++); });
}

//==============================================================================
void PresetLists::listRootsByName()
{
    // By the folders' listings alone: a host creating the instance waits for no file to be
    // read, nor looked at (it asks for the programs' names only). Each root's listing is the
    // process's while its folders stay as they were.
    const juce::File rootFiles[] = { roots.factory, roots.designers, roots.user };
    const auto lists = allLists();
    const auto events = allListEvents();

    for (size_t i = 0; i < lists.size(); ++i)
    {
        auto listing = PresetFolderListing::list (rootFiles[i], roots.extension);

        listedHashes[i] = std::move (listing.hashed);

        if (listing.fresh && rootFiles[i] != juce::File())
        {
            rootsListedAnew.add (rootFiles[i]);
            listedBelowRootsListedAnew.add (listing.paths.strings);
        }

        {
            const juce::ScopedLock sl (stateLock);
            *lists[i] = std::move (listing.paths);
        }

        events[i]->send();
    }
}

void PresetLists::startChecking()
{
    // Judged by every piece: what is known here was read by the same rules.
    const auto rules = checker.getRules();
    const auto cache = presetsummaries::cacheFor (roots, *rules);
    checkedInto = cache;
    knownWhenStarted = cache->getMark();

    // By path alone, thousands of names and no look at a file: what another instance of the
    // process read is not read again. One look-up each, by the hash the path's listing took
    // (a listing the process's instances share is hashed once); the lists follow by position.
    // Looked up in place under the state lock, which is held for memory only.
    std::vector<PresetSummaryCache::Known> known;
    juce::Array<juce::File> unread;

    {
        const juce::ScopedLock sl (stateLock);
        const auto lists = allLists();
        std::vector<size_t> hashes;
        int total = 0;

        for (auto* list : lists)
            total += list->size();

        known.reserve ((size_t) total);
        unread.ensureStorageAllocated (total);

        for (size_t i = 0; i < lists.size(); ++i)
        {
            const auto& list = *lists[i];
            hashes.clear();
            hashes.reserve ((size_t) list.size());

            for (int j = 0; j < list.size(); ++j)
                hashes.push_back (listedHashes[i] != nullptr ? listedHashes[i]->hashOf (j, list[j]) : PathHash() (list[j]));

            const auto knownHere = cache->knownByPath (list, hashes);

            for (int j = 0; j < list.size(); ++j)
                if (knownHere[(size_t) j] == PresetSummaryCache::Known::nothing)
                    unread.add (juce::File::createFileWithoutCheckingPath (list[j]));

            known.insert (known.end(), knownHere.begin(), knownHere.end());
        }
    }

    for (auto& hashed : listedHashes)
        hashed.reset();

    const auto anyNoPreset = std::find (known.begin(), known.end(), PresetSummaryCache::Known::noPreset) != known.end();

    if (anyNoPreset)
        keepListedAt ([&known] (size_t position) { return known[position] != PresetSummaryCache::Known::noPreset; });

    if (known.empty())
    {
        // Nothing to read: the roots listed anew are tidied here (no preset below them to
        // list), and the check starts idle.
        for (auto& root : rootsListedAnew)
        {
            safefiles::removeStaleTemporaryFiles (root, roots.extension, true);
            cache->keepOnlyBelow (root, {});
        }
    }
    else if (! unread.isEmpty() || ! rootsListedAnew.isEmpty())
    {
        listCheck.check ({ rules, cache, unread, rootsListedAnew, listedBelowRootsListedAnew });
    }

    rootsListedAnew.clear();
    listedBelowRootsListedAnew.clear();
    listCheck.start();
}

//==============================================================================
juce::StringArray PresetLists::scan (const juce::File& root) const
{
    // Leftovers of saves that were interrupted before their rename.
    safefiles::removeStaleTemporaryFiles (root, roots.extension, true);

    juce::StringArray paths, found;

    for (auto& file : presetfile::findFiles (root, roots.extension))
    {
        found.add (file.getFullPathName());

        // Read once per file and kept until it changes: a scan again looks at each file.
        if (presetsummaries::get (checker, file).valid)
            paths.add (file.getFullPathName());
    }

    // Files gone from the root since the last scan are no longer kept.
    if (root != juce::File())
        presetsummaries::keepOnlyBelow (checker, root, found);

    return paths;
}

juce::StringArray PresetLists::listLookingAtFiles (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found) const
{
    auto& summaries = presetsummaries::cacheOf (checker);
    juce::StringArray paths;
    auto entries = presetfile::findFileEntries (root, roots.extension, true);
    found.ensureStorageAllocated (found.size() + entries.size());
    paths.ensureStorageAllocated (entries.size());

    for (auto& entry : entries)
    {
        const auto& path = entry.file.getFullPathName();
        found.add (path);

        // Only the walk's look at the file: what was read of it is kept while it stays as it was.
        const auto known = summaries.peek (entry);

        if (! known.has_value())
            unread.add (entry.file);

        if (! known.has_value() || known->valid)
            paths.add (path);
    }

    return paths;
}

void PresetLists::followUserFolder()
{
    juce::Array<juce::File> unread;
    juce::StringArray found;
    auto listed = listLookingAtFiles (roots.user, unread, found);

    const auto checked = roots.user != juce::File() && ! found.isEmpty();

    {
        // The names not read yet go to the check with the list that holds them: whoever looks
        // at the lists under this lock while the check is idle finds every file read.
        const juce::ScopedLock sl (stateLock);
        user = std::move (listed);

        if (checked)
            check (unread, { roots.user }, { found.strings });
    }

    userListChanged.send();

    if (! checked && roots.user != juce::File())
        safefiles::removeStaleTemporaryFiles (roots.user, roots.extension, true);
}

void PresetLists::refreshUserList()
{
    auto scanned = scan (roots.user);

    {
        const juce::ScopedLock sl (stateLock);
        user = std::move (scanned);
    }

    userListChanged.send();
}

void PresetLists::checkListsNow()
{
    for (auto& list : { getUserList(), getFactoryList(), getDesignersList() })
        for (auto& path : list)
            presetsummaries::get (checker, juce::File (path));

    dropListedNonPresets();
}

//==============================================================================
void PresetLists::dropListedNonPresets()
{
    const auto& summaries = presetsummaries::cacheOf (checker);
    juce::Array<juce::String> found;

    // Looked at without the state lock, which a host's save or restore may be waiting for. The
    // lists hold full paths as File gives them: not parsed again.
    for (auto& list : { getFactoryList(), getDesignersList(), getUserList() })
        for (auto& path : list)
            if (! summaries.mayBeListed (juce::File::createFileWithoutCheckingPath (path)))
                found.add (path);

    dropListed (found);
}

void PresetLists::dropListed (const juce::Array<juce::String>& paths)
{
    if (paths.isEmpty())
        return;

    const std::unordered_set<juce::String, PathHash, PathEqual> dropped (paths.begin(), paths.end());
    keepListed ([&dropped] (const juce::String& path) { return dropped.count (path) == 0; });
}

void PresetLists::dropKnownNonPresets()
{
    if (checkedInto != nullptr)
        dropListed (checkedInto->getNoPresetsKeptAfter (knownWhenStarted));
}

//==============================================================================
void PresetLists::addSavedPreset (const juce::File& file)
{
    if (presetfile::isInside (file, roots.user) && presetsummaries::get (checker, file).valid)
    {
        const juce::ScopedLock sl (stateLock);
        NameCollation::insertFile (user, file);
    }

    userListChanged.send();
}

void PresetLists::followRenamedPreset (const juce::File& from, const juce::File& to)
{
    const auto oldPath = from.getFullPathName(), newPath = to.getFullPathName();
    // Looked at before the lock is taken: no file is read under it.
    const auto listed = presetsummaries::get (checker, to).valid;

    {
        const juce::ScopedLock sl (stateLock);

        for (auto& entry : recent)
            if (entry == oldPath)
                entry = newPath;

        recent.removeDuplicates (false);

        // In its place by the new name.
        user.removeString (oldPath);

        if (listed)
            NameCollation::insertFile (user, to);
    }

    userListChanged.send();
}

void PresetLists::removeDeletedPreset (const juce::File& file)
{
    const auto path = file.getFullPathName();

    {
        const juce::ScopedLock sl (stateLock);
        user.removeString (path);
        recent.removeString (path);
    }
}

bool PresetLists::dropGonePreset (const juce::File& file)
{
    const auto path = file.getFullPathName();
    bool listed = false;

    {
        const juce::ScopedLock sl (stateLock);

        for (auto* list : { &user, &factory, &designers, &recent })
        {
            listed = listed || list->contains (path);
            list->removeString (path);
        }
    }

    if (! listed)
        return false;

    userListChanged.send();
    saveRecentList();
    return true;
}

//==============================================================================
void PresetLists::readRecentListFromSettings()
{
    auto value = settings.read();
    auto* stored = value != nullptr ? firstChildTagged (*value, "RECENT") : nullptr;
    const auto text = stored != nullptr ? stored->getStringAttribute ("recentFiles") : juce::String();

    if (text.isEmpty())
        return;

    juce::StringArray lines;
    lines.addLines (text);
    juce::StringArray read;

    // Only absolute paths, with "." and ".." resolved: an entry is a file path and nothing else.
    // A damaged file may hold any number of lines: only the first of them are looked at.
    for (auto& line : lines)
    {
        if (read.size() >= getMaxRecentFiles())
            break;

        const auto file = presetfile::fileFromAbsolutePath (line);

        if (file != juce::File())
            read.add (file.getFullPathName());
    }

    {
        const juce::ScopedLock sl (stateLock);
        recent = std::move (read);
    }

    saveRecentList();
}

void PresetLists::moveToFrontOfRecentList (const juce::String& path)
{
    const juce::ScopedLock sl (stateLock);
    recent.removeString (path);
    recent.insert (0, path);
    recent.removeRange (getMaxRecentFiles(), recent.size());
}

void PresetLists::saveRecentList()
{
    const auto list = getRecentList();

    if (settings.isAvailable())
        settings.replaceChild ("RECENT", "recentFiles", list.joinIntoString ("\n"));

    recentListChanged.send (list);
}
}
