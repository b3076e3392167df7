#pragma once

#include <juce_core/juce_core.h>

#include <limits>

/**
    The one walk over our folders (presets, waves, the user's data, Splint's presets), instead
    of JUCE's directory iterator.

    JUCE makes a string of every name the system returns, and a name that is not valid UTF-8
    (a "€" from an old archive, over-long forms) overflows that string's buffer. Here a name is
    checked as bytes first: one that is not strictly valid UTF-8 is skipped, logged once, and
    never reaches JUCE.

    The walk is bounded: it goes at most maxDepth folders down, looks at most at maxEntries
    entries, never enters a folder that holds the one it is in (a loop), and follows a link
    only when its target, every link resolved, stays inside the folder it started from (so
    never into /proc, /sys or /dev). The folder itself may be a link, to anywhere. Only regular files and folders are listed; pipes, devices and sockets never
    are. Any thread; it touches nothing but the file system and the log.
*/
namespace corvel::folderscan
{
enum class What { files, folders, filesAndFolders };

struct Options
{
    What what = What::files;
    bool searchSubFolders = true;
    bool includeHidden = false;
    /** Links are followed (inside the folder) unless this is false; unfollowed links to files
        are then listed as links, never entered when they lead to folders. */
    bool followLinks = true;
    /** Patterns as JUCE takes them ("*.wav;*.aif"), matched against the name as JUCE does on
        this system; empty matches every name. */
    juce::String wildcards;
    /** Listing stops once this many entries were found. */
    int maxResults = std::numeric_limits<int>::max();
    int maxDepth = 24;
    int maxEntries = 50000;
};

struct Entry
{
    /** The path as found below the folder, links not resolved. */
    juce::File file;
    bool isFolder = false;
    /** The entry itself is a link (to a file or folder inside the folder). */
    bool isLink = false;
    /** Of the entry's target. */
    juce::Time modificationTime;
};

/** The entries below the folder, in no particular order. Empty for a folder that does not
    exist or cannot be read. */
juce::Array<Entry> scan (const juce::File& folder, const Options& options);

/** The files of scan, as Files sorted by full path in natural order (numbers by value, case
    ignored, then exact: names equal but for letter case keep one order). */
juce::Array<juce::File> findFilesSorted (const juce::File& folder, const Options& options);
}
