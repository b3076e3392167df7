#include "core/presets/PresetSummaryCache.h"
#include "core/ThreadRules.h"
#include "core/platform/FileCallScope.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include <sys/stat.h>

namespace corvel
{
bool PresetSummaryCache::stampOf (const juce::File& file, Stamp& stamp)
{
    struct stat info {};

    {
        const FileCallScope call (file.getFullPathName().toRawUTF8());

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
    }

    if (! S_ISREG (info.st_mode))
        return false;

    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    stamp.inode = (juce::uint64) info.st_ino;
    return true;
}

PresetSummary PresetSummaryCache::get (const juce::File& file, const Reader& reader)
{
    jassert (! threadrules::isAudioThread());

    Stamp before;

    if (! stampOf (file, before))
    {
        // Nothing to keep: a file that is gone or no regular file, refused as such.
        forget (file);
        return reader (file);
    }

    return getStamped (file, before, reader);
}

PresetSummary PresetSummaryCache::get (const folderscan::Entry& walked, const Reader& reader)
{
    jassert (! threadrules::isAudioThread());

    // The walk lists regular files only, its look following links as stampOf does.
    if (walked.isFolder)
        return get (walked.file, reader);

    Stamp before;
    before.size = walked.size;
    before.modifiedNs = walked.modifiedNs;
    before.inode = walked.inode;
    return getStamped (walked.file, before, reader);
}

PresetSummary PresetSummaryCache::getStamped (const juce::File& file, const Stamp& before, const Reader& reader)
{
    const auto& path = file.getFullPathName();
    const HashedPath key (path);

    {
        const threadrules::MemoryOnlyLock held (lock);

        if (auto found = kept.find (key); found != kept.end() && found->second.stamp == before)
            return found->second.summary;
    }

    auto summary = reader (file);
    summary.author = summary.author.substring (0, PresetSummary::maxAuthorLength);
    summary.description = summary.description.substring (0, PresetSummary::maxDescriptionLength);

    // A file changed while it was read is read again next time. Looked at before the lock is
    // taken: the lock is held for memory only, and a host's questions take it.
    Stamp after;
    const auto unchanged = stampOf (file, after) && after == before;
    const threadrules::MemoryOnlyLock held (lock);
    waitRanOut.erase (path);

    if (unchanged)
        kept[key] = { before, summary, ++lastMark };
    else
        kept.erase (key);

    return summary;
}

PresetSummary PresetSummaryCache::getNewerThan (juce::uint64 mark, const juce::File& file, const Reader& reader)
{
    jassert (! threadrules::isAudioThread());

    {
        const HashedPath key (file.getFullPathName());
        const threadrules::MemoryOnlyLock held (lock);

        if (auto found = kept.find (key); found != kept.end() && found->second.mark > mark)
            return found->second.summary;
    }

    return get (file, reader);
}

juce::Array<juce::String> PresetSummaryCache::getNoPresetsKeptAfter (juce::uint64 mark) const
{
    juce::Array<juce::String> found;

    // Nothing kept since, the usual case: no walk over thousands of entries.
    if (lastMark.load() <= mark)
        return found;

    const threadrules::MemoryOnlyLock held (lock);

    for (auto& [key, entry] : kept)
        if (entry.mark > mark && ! entry.summary.valid)
            found.add (key.path);

    return found;
}

std::vector<PresetSummaryCache::Known> PresetSummaryCache::knownByPath (const juce::StringArray& paths,
                                                                      const std::vector<size_t>& hashes) const
{
    jassert (hashes.size() == (size_t) paths.size());
    std::vector<Known> known;
    const threadrules::MemoryOnlyLock held (lock);

    // A process's first instance: nothing to look up.
    if (kept.empty())
    {
        known.resize ((size_t) paths.size(), Known::nothing);
        return known;
    }

    known.reserve ((size_t) paths.size());

    for (int i = 0; i < paths.size(); ++i)
    {
        const auto found = kept.find (HashedPath (paths.getReference (i), hashes[(size_t) i]));
        known.push_back (found == kept.end() ? Known::nothing : found->second.summary.valid ? Known::preset : Known::noPreset);
    }

    return known;
}

std::optional<PresetSummary> PresetSummaryCache::peek (const juce::File& file) const
{
    Stamp now;

    if (! stampOf (file, now))
        return std::nullopt;

    return peekStamped (file, now);
}

std::optional<PresetSummary> PresetSummaryCache::peek (const folderscan::Entry& walked) const
{
    // The walk lists regular files only, its look following links as stampOf does.
    if (walked.isFolder)
        return std::nullopt;

    Stamp now;
    now.size = walked.size;
    now.modifiedNs = walked.modifiedNs;
    now.inode = walked.inode;
    return peekStamped (walked.file, now);
}

bool PresetSummaryCache::mayBeListed (const juce::File& file) const
{
    Stamp now;

    if (! stampOf (file, now))
        return false;

    const auto known = peekStamped (file, now);
    return ! known.has_value() || known->valid;
}

std::optional<PresetSummary> PresetSummaryCache::peekStamped (const juce::File& file, const Stamp& now) const
{
    const HashedPath key (file.getFullPathName());
    const threadrules::MemoryOnlyLock held (lock);

    if (auto found = kept.find (key); found != kept.end() && found->second.stamp == now)
        return found->second.summary;

    return std::nullopt;
}

void PresetSummaryCache::moved (const juce::File& from, const juce::File& to)
{
    const HashedPath fromKey (from.getFullPathName()), toKey (to.getFullPathName());
    const threadrules::MemoryOnlyLock held (lock);
    auto found = kept.find (fromKey);

    if (found == kept.end())
        return;

    auto entry = std::move (found->second);
    kept.erase (found);
    kept[toKey] = std::move (entry);
}

void PresetSummaryCache::forget (const juce::File& file)
{
    const HashedPath key (file.getFullPathName());
    const threadrules::MemoryOnlyLock held (lock);
    kept.erase (key);
    waitRanOut.erase (file.getFullPathName());
}

void PresetSummaryCache::keepOnlyBelow (const juce::File& folder, const juce::Array<juce::String>& listedPaths)
{
    const auto prefixText = folder.getFullPathName() + "/";
    // Compared as bytes up to the first that differs: thousands of paths, each a test of its start.
    const auto prefix = PathHash::bytesOf (prefixText);
    auto isBelow = [prefix] (const auto& entry) { return std::strncmp (entry.first.path.toRawUTF8(), prefix.data(), prefix.size()) == 0; };

    {
        // Often nothing is kept there (a fresh process, an empty root): the listing, thousands
        // of paths, is then not even looked at.
        const threadrules::MemoryOnlyLock held (lock);

        if (std::none_of (kept.begin(), kept.end(), isBelow))
            return;
    }

    const std::unordered_set<juce::String, PathHash, PathEqual> listed (listedPaths.begin(), listedPaths.end());
    const threadrules::MemoryOnlyLock held (lock);

    for (auto it = kept.begin(); it != kept.end();)
    {
        if (isBelow (*it) && listed.count (it->first.path) == 0)
            it = kept.erase (it);
        else
            ++it;
    }
}

void PresetSummaryCache::markWaitRanOut (const juce::Array<juce::String>& paths)
{
    const threadrules::MemoryOnlyLock held (lock);

    for (auto& path : paths)
        if (kept.count (HashedPath (path)) == 0)
            waitRanOut.insert (path);
}

bool PresetSummaryCache::anyWaitRanOut (const juce::Array<juce::String>& paths) const
{
    const threadrules::MemoryOnlyLock held (lock);

    if (waitRanOut.empty())
        return false;

    return std::any_of (paths.begin(), paths.end(), [this] (const juce::String& path) { return waitRanOut.count (path) != 0; });
}

int PresetSummaryCache::size() const
{
    const threadrules::MemoryOnlyLock held (lock);
    return (int) kept.size();
}
}
