#include "core/presets/PresetLists.h"
#include "core/platform/PathHash.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSettingsEntry.h"
#include "core/presets/PresetSummaries.h"
#include "core/state/XmlChildren.h"

#include <unordered_set>

namespace corvel
{
PresetLists::PresetLists (const PresetRoots& r, const PresetFileChecker& c, juce::CriticalSection& lock, PresetSettingsEntry& s)
    : roots (r), checker (c), stateLock (lock), settings (s)
{
}

void PresetLists::detachEvents()
{
    for (auto* event : { &factoryListChanged, &designersListChanged, &userListChanged })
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
                         const juce::Array<juce::StringArray>& listedBelowRoots)
{
    listCheck.check (unread, tidiedRoots, listedBelowRoots);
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

juce::StringArray PresetLists::listNames (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found,
                                          bool lookAtFiles) const
{
    auto& summaries = presetsummaries::cacheOf (checker);
    juce::StringArray paths;
    auto entries = presetfile::findFileEntries (root, roots.extension, lookAtFiles);
    found.ensureStorageAllocated (found.size() + entries.size());
    paths.ensureStorageAllocated (entries.size());

    for (auto& entry : entries)
    {
        const auto& path = entry.file.getFullPathName();
        found.add (path);

        if (! lookAtFiles)
        {
            // Nothing known of the file as it is now: the list check looks and reads.
            unread.add (entry.file);
            paths.add (path);
            continue;
        }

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
    auto listed = listNames (roots.user, unread, found, true);

    const auto checked = roots.user != juce::File() && ! found.isEmpty();

    {
        // The names not read yet go to the check with the list that holds them: whoever looks
        // at the lists under this lock while the check is idle finds every file read.
        const juce::ScopedLock sl (stateLock);
        user = std::move (listed);

        if (checked)
            listCheck.check (unread, { roots.user }, { found });
    }

    userListChanged.send();

    if (! checked && roots.user != juce::File())
        safefiles::removeStaleTemporaryFiles (roots.user, roots.extension, true);
}

void PresetLists::checkListsNow()
{
    for (auto& list : { getUserList(), getFactoryList(), getDesignersList() })
        for (auto& path : list)
            presetsummaries::get (checker, juce::File (path));

    dropListedNonPresets();
}

void PresetLists::dropListedNonPresets()
{
    auto& summaries = presetsummaries::cacheOf (checker);
    juce::StringArray found;

    // Looked at without the state lock, which a host's save or restore may be waiting for.
    for (auto& list : { getFactoryList(), getDesignersList(), getUserList() })
        for (auto& path : list)
            if (! summaries.mayBeListed (juce::File::createFileWithoutCheckingPath (path)))
                found.add (path);

    dropListedNonPresets (found);
}

void PresetLists::dropListedNonPresets (const juce::StringArray& found)
{
    if (found.isEmpty())
        return;

    auto& summaries = presetsummaries::cacheOf (checker);
    const std::unordered_set<juce::String, PathHash, PathEqual> noPresets (found.begin(), found.end());
    bool changed[3] = {};

    {
        const juce::ScopedLock sl (stateLock);
        juce::StringArray* lists[] = { &factory, &designers, &user };

        for (int i = 0; i < 3; ++i)
        {
            juce::StringArray kept;
            kept.ensureStorageAllocated (lists[i]->size());

            // A file saved over meanwhile, now a preset, stays. The lists hold full paths as
            // File gives them: not parsed again.
            for (auto& path : *lists[i])
                if (noPresets.count (path) == 0 || summaries.mayBeListed (juce::File::createFileWithoutCheckingPath (path)))
                    kept.add (path);

            changed[i] = kept.size() != lists[i]->size();

            if (changed[i])
                *lists[i] = std::move (kept);
        }
    }

    if (changed[0])
        factoryListChanged.send();

    if (changed[1])
        designersListChanged.send();

    if (changed[2])
        userListChanged.send();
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

void PresetLists::readRecentListFromSettings()
{
    auto value = settings.read();
    auto* stored = value != nullptr ? firstChildTagged (*value, "RECENT") : nullptr;
    const auto text = stored != nullptr ? stored->getStringAttribute ("recentFiles") : juce::String();

    if (text.isEmpty())
        return;

    juce::StringArray lines;
    lines.addLines (text);
    recent.clear();

    // Only absolute paths, with "." and ".." resolved: an entry is a file path and nothing else.
    // A damaged file may hold any number of lines: only the first of them are looked at.
    for (auto& line : lines)
    {
        if (recent.size() >= getMaxRecentFiles())
            break;

        const auto file = presetfile::fileFromAbsolutePath (line);

        if (file != juce::File())
            recent.add (file.getFullPathName());
    }

    saveRecentList();
}

void PresetLists::moveToFrontOfRecentList (const juce::String& path)
{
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
