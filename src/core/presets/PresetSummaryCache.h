#pragma once

#include "core/platform/FolderScan.h"
#include "core/platform/PathHash.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvel
{
/** What a preset list shows of a file besides its name: whether it is a valid preset, and its
    author and description. */
struct PresetSummary
{
    bool valid = false;
    juce::String author, description;

    /** Longer texts are cut here: no list or panel shows more, and a hostile file within the
        size cap cannot make every kept summary megabytes long. */
    static constexpr int maxAuthorLength = 512, maxDescriptionLength = 8192;
};

/**
    The summaries of preset files, each read once and kept until its file changes: a file whose
    size, modification time or inode differ from those it had when read (rewritten, replaced by
    a save's rename, touched) is read again; a file that is gone or no regular file is never
    kept. The reading is the caller's (a reader given with each question), done outside the
    lock, so two threads may read one file at once and the later answer is kept: every reader
    of one cache must give one answer for one file.

    Threads: any thread but the audio thread (a listing worker and the message thread use it
    at once); the map is guarded by a lock held only to look up or store (no file is looked at
    while it is held: threadrules::MemoryOnlyLock).
*/
class PresetSummaryCache
{
public:
    using Reader = std::function<PresetSummary (const juce::File&)>;

    PresetSummaryCache() = default;

    /** The file's summary, kept or read now through the reader. */
    PresetSummary get (const juce::File& file, const Reader& reader);

    /** As get, for a file a folder walk just found: the walk's look at it stands for the look
        before reading, so a kept summary costs no look of its own. */
    PresetSummary get (const folderscan::Entry& walked, const Reader& reader);

    /** A mark of the summaries kept so far: those kept later are newer (see getNewerThan). */
    juce::uint64 getMark() const noexcept { return lastMark.load(); }

    /** As get, but a summary kept after the mark was taken is given without a look at the
        file: it was read, or looked at, since (a request that waited while another read its
        files). */
    PresetSummary getNewerThan (juce::uint64 mark, const juce::File& file, const Reader& reader);

    /** The files kept as no preset after the mark was taken (see getMark). */
    juce::Array<juce::String> getNoPresetsKeptAfter (juce::uint64 mark) const;

    /** What is kept for each path, however the file may have changed since (no look at any
        file): for listing thousands of files by name without a system call each. The hashes
        are the paths' PathHash, taken once with a listing the process's instances share. */
    enum class Known : std::uint8_t { nothing, preset, noPreset };
    std::vector<Known> knownByPath (const juce::StringArray& paths, const std::vector<size_t>& hashes) const;

    /** The file's summary when one is kept for it as it is now (a look at the file, nothing
        read); none for a file never read, changed since or gone. */
    std::optional<PresetSummary> peek (const juce::File& file) const;

    /** As peek, with the look a folder walk just took at the file (no look of its own). */
    std::optional<PresetSummary> peek (const folderscan::Entry& walked) const;

    /** False for a file no list should hold as it is now: gone, no regular file (links
        followed), or kept as no preset; true for a kept preset and a file not read as it is.
        One look at the file, nothing read. */
    bool mayBeListed (const juce::File& file) const;

    /** A file moved without being changed (a rename): its summary follows it when it was kept. */
    void moved (const juce::File& from, const juce::File& to);

    void forget (const juce::File& file);

    /** Forgets the summaries of files below the folder that are not in the list (the folder's
        full listing): files deleted or moved elsewhere. */
    void keepOnlyBelow (const juce::File& folder, const juce::Array<juce::String>& listedPaths);

    /** Notes files a wait for their reads gave up on (a host's first question, see
        PresetListCheck::waitForFilesLeft): until each is kept, anyWaitRanOut tells of it. */
    void markWaitRanOut (const juce::Array<juce::String>& paths);
    bool anyWaitRanOut (const juce::Array<juce::String>& paths) const;

    /** How many files are kept. */
    int size() const;

private:
    struct Stamp
    {
        juce::int64 size = 0, modifiedNs = 0;
        juce::uint64 inode = 0;

        bool operator== (const Stamp& other) const
        {
            return size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
        }
    };

    struct Kept
    {
        Stamp stamp;
        PresetSummary summary;
        // When it was kept (see getMark).
        juce::uint64 mark = 0;
    };

    /** Of the file the path leads to, links followed; false for anything but a regular file. */
    static bool stampOf (const juce::File& file, Stamp& stamp);

    std::optional<PresetSummary> peekStamped (const juce::File& file, const Stamp& now) const;
    PresetSummary getStamped (const juce::File& file, const Stamp& before, const Reader& reader);

    mutable juce::CriticalSection lock;
    // Keyed with each path's hash, which a listing may hand over taken once (knownByPath).
    std::unordered_map<HashedPath, Kept, HashedPath::Hash, HashedPath::Equal> kept;
    std::unordered_set<juce::String, PathHash, PathEqual> waitRanOut;
    std::atomic<juce::uint64> lastMark { 0 };

    // No leak detector: the caches shared by the managers live until the process ends.
    JUCE_DECLARE_NON_COPYABLE (PresetSummaryCache)
};
}
