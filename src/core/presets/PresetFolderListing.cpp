/*
 * Lists a root's preset files and keeps, per root and extension, the paths with their hashes and a
 * stamp of each folder scanned. A later list reuses the kept listing only while every stamped
 * folder still stamps the same. Otherwise it scans again, keeping the result only when every
 * folder's latest change lies at least settledNs before the scan began. The returned Listing
 * shares the kept data, so hashOf can reuse the stored hashes.
 */
#include "core/presets/PresetFolderListing.h"
#include "core/platform/FolderScan.h"
#include "core/platform/PathHash.h"
#include "core/presets/PresetFile.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace corvel
{
namespace
{
    struct Kept : PresetFolderListing::Hashed
    {
        std::vector<folderscan::FolderStamp> folders;
    };

    struct Listings
    {
        juce::CriticalSection lock;
        std::map<juce::String, std::shared_ptr<const Kept>> byRoot;
    };

    // Never destroyed: instances may list while the process exits.
    Listings& listings()
    {
        static auto* kept = new Listings();
        return *kept;
    }

    juce::int64 nowNs()
    {
        timespec now {};
        ::clock_gettime (CLOCK_REALTIME, &now);
        // Realtime nanoseconds, compared below with the folders' modifiedNs and changedNs.
        return (juce::int64) now.tv_sec * 1000000000 + (juce::int64) now.tv_nsec;
    }

    bool isUnchanged (const Kept& kept)
    {
        return std::all_of (kept.folders.begin(), kept.folders.end(), [] (const folderscan::FolderStamp& then)
        {
            folderscan::FolderStamp now;
            // A folder that can no longer be stamped counts as changed.
            return folderscan::FolderStamp::take (then.path, now) && now == then;
        });
    }
}

PresetFolderListing::Listing PresetFolderListing::list (const juce::File& root, const juce::String& extension)
{
    jassert (! threadrules::isAudioThread());

    // An empty File lists nothing and is never kept.
    if (root == juce::File())
        return {};

    const auto key = root.getFullPathName() + "\n" + extension;
    auto& all = listings();
    std::shared_ptr<const Kept> known;

    {
        const threadrules::MemoryOnlyLock held (all.lock);

        if (auto found = all.byRoot.find (key); found != all.byRoot.end())
            known = found->second;
    }

    // One look per folder, outside the lock.
    if (known != nullptr && isUnchanged (*known))
        return { juce::StringArray (known->paths), false, known };

    // Taken before the scan, so a folder changed during it, or within settledNs before it, keeps
    // this listing from being kept.
    const auto listedAt = nowNs();
    auto made = std::make_shared<Kept>();
    const auto entries = presetfile::findFileEntries (root, extension, false, &made->folders);
    made->paths.ensureStorageAllocated (entries.size());
    made->hashes.reserve ((size_t) entries.size());

    for (auto& entry : entries)
    {
        made->paths.add (entry.file.getFullPathName());
        made->hashes.push_back (PathHash() (made->paths.getReference (made->paths.size() - 1)));
    }

    // A scan that stamped no folders never counts as settled.
    const auto settled = ! made->folders.empty()
                         && std::all_of (made->folders.begin(), made->folders.end(), [listedAt] (const folderscan::FolderStamp& folder)
                                         { return juce::jmax (folder.modifiedNs, folder.changedNs) < listedAt - settledNs; });

    {
        const threadrules::MemoryOnlyLock held (all.lock);

        // An unsettled listing also drops the older kept one, so the next list scans afresh.
        if (settled)
            all.byRoot[key] = made;
        else
            all.byRoot.erase (key);
    }

    // The middle field is true for a fresh scan and false for a reused listing.
    return { juce::StringArray (made->paths), true, made };
}

size_t PresetFolderListing::Hashed::hashOf (int index, const juce::String& path) const noexcept
{
    // The same text, not only equal bytes: one look at an address.
    if (juce::isPositiveAndBelow (index, paths.size()) && paths.getReference (index).getCharPointer() == path.getCharPointer())
        return hashes[(size_t) index];

    // Any other index, or a different string object, is hashed anew.
    return PathHash() (path);
}

void PresetFolderListing::forgetEverything()
{
    auto& all = listings();
    const threadrules::MemoryOnlyLock held (all.lock);
    // The next list of every root scans the disk again.
    all.byRoot.clear();
}
}
