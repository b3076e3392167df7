#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

/**
    The one walk over our folders (presets, the banks trees, waves, the user's data, Splint's
    presets), instead of JUCE's directory walks.

    JUCE makes a string of every name the system returns, and a name that is not valid UTF-8
    (a "€" from an old archive, over-long forms) overflows that string's buffer. Here a name is
    checked as bytes first: one that is not strictly valid UTF-8 is skipped, logged once, and
    never reaches JUCE.

    Links are followed wherever they lead (a bank kept on another disk, tables a package links
    in), except into /proc, /sys and /dev, whose entries may never end or block: a link whose
    target, every link resolved, lies there is not listed, nor is a link to / or one that
    resolves to nothing. A link to the folder walked or to a folder above it leads back up: it
    is listed as a folder but never entered.

    The walk is bounded: it goes at most maxDepth folders down, looks at most at maxEntries
    entries and never enters a folder that holds the one it is in (by device and inode: a
    loop, also one between two folders elsewhere that link to each other). The folder itself
    may be a link, to anywhere. Only regular files and folders are listed; pipes, devices and
    sockets never are. Any thread; it touches nothing but the file system and the log.
*/
namespace corvel::folderscan
{
enum class What { files, folders, filesAndFolders };

/** A folder the walk entered, as it found it (links followed): a listing taken then is still
    the folder's while these are unchanged, since adding, removing or renaming an entry changes
    both times. */
struct FolderStamp
{
    std::string path;
    std::uint64_t device = 0, inode = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;

    bool operator== (const FolderStamp& other) const
    {
        return device == other.device && inode == other.inode && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }

    /** The folder at that path as it is now; false when it is gone or no folder. */
    static bool take (const std::string& path, FolderStamp& stamp);
};

struct Options
{
    What what = What::files;
    bool searchSubFolders = true;
    bool includeHidden = false;
    /** Links are followed unless this is false; links are then listed as links, and those to
        folders never entered. */
    bool followLinks = true;
    /** Patterns as JUCE takes them ("*.wav;*.aif"), matched against the name as JUCE does on
        this system; empty matches every name. */
    juce::String wildcards;
    /** False: a regular file is known by the folder listing's own word for its type, with no
        look of its own (no system call per file); its size, times and inode are then left 0.
        Folders, links and entries whose type the listing does not give are looked at all the
        same, so links, loops and the system's folders are handled alike. */
    bool lookAtFiles = true;
    /** Listing stops once this many entries were found. */
    int maxResults = std::numeric_limits<int>::max();
    int maxDepth = 24;
    int maxEntries = 50000;
    /** Asked before each entry, on the walking thread: once it returns true the walk ends with
        what it found so far (a thread that must stop). */
    std::function<bool()> shouldStop;
    /** When given, every folder the walk enters, the walked one first, is added to it. */
    std::vector<FolderStamp>* enteredFolders = nullptr;
};

struct Entry
{
    /** The path as found below the folder, links not resolved. */
    juce::File file;
    /** The path with every link resolved, as safefiles::resolveLinks gives it at the time of
        the walk: the folder walked is resolved once, then only the links met on the way are,
        so a listing costs no look-up per plain file. Empty when that path is not valid UTF-8. */
    juce::File realFile;
    bool isFolder = false;
    /** The entry itself is a link. */
    bool isLink = false;
    /** Of the entry's target (0 for a file not looked at, see Options::lookAtFiles). */
    juce::Time modificationTime;
    /** Of the entry's target, as the walk's look found them: its size, modification time in
        nanoseconds and inode number (0 for a file not looked at). */
    juce::int64 size = 0, modifiedNs = 0;
    juce::uint64 inode = 0;
};

/** The entries below the folder, in no particular order. Empty for a folder that does not
    exist or cannot be read. */
juce::Array<Entry> scan (const juce::File& folder, const Options& options);

/** The files of scan, as Files sorted by full path in natural order (numbers by value, case
    ignored, then exact: names equal but for letter case keep one order). */
juce::Array<juce::File> findFilesSorted (const juce::File& folder, const Options& options);
}
