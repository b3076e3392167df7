#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <ftw.h>

namespace shardex::test
{
/** Removes a folder of the tests and everything in it, links removed and never followed. The
    names are handled as bytes: a test's folder may hold names that are not valid UTF-8, which
    JUCE's own recursive delete would turn into strings (and overflow). */
inline void removeTree (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return;

    // Deepest first; what cannot be removed is left, and the walk goes on.
    ::nftw (folder.getFullPathName().toRawUTF8(), [] (const char* path, const struct stat*, int, struct FTW*)
    {
        std::remove (path);
        return 0;
    }, 16, FTW_DEPTH | FTW_PHYS);
}
}
