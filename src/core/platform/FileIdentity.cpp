/*
 * Builds a FileIdentity from one stat of the path, which follows links, inside a FileCallScope.
 * The empty File, a failed stat, or anything that is not a regular file gives none.
 */
#include "core/platform/FileIdentity.h"
#include "core/platform/FileCallScope.h"

#include <sys/stat.h>

namespace corvel
{
std::optional<FileIdentity> FileIdentity::of (const juce::File& file)
{
    struct stat info {};

    if (file == juce::File())
        return std::nullopt;

    {
        const FileCallScope call (file.getFullPathName().toRawUTF8());

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return std::nullopt;
    }

    if (! S_ISREG (info.st_mode))
        return std::nullopt;

    return of (info);
}

FileIdentity FileIdentity::of (const struct stat& status)
{
    // Seconds and nanoseconds join into one count: tv_sec 2 with tv_nsec 5 gives 2000000005.
    return { (juce::uint64) status.st_dev, (juce::uint64) status.st_ino, (juce::int64) status.st_size,
             (juce::int64) status.st_mtim.tv_sec * 1000000000 + (juce::int64) status.st_mtim.tv_nsec };
}
}
