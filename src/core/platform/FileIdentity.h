#pragma once

#include <juce_core/juce_core.h>

#include <optional>

struct stat;

namespace corvel
{
/**
    Which file a path leads to, links followed: its device and inode, with its size and
    modification time. A rename keeps it; a save written beside and renamed into place, another
    file put there, or an edit changes it. Any thread; one look at the file.
*/
struct FileIdentity
{
    juce::uint64 device = 0, inode = 0;
    juce::int64 size = 0, modifiedNs = 0;

    /** The file's as it is now; none for a file that is gone or no regular file. */
    static std::optional<FileIdentity> of (const juce::File& file);

    /** The identity of the file the status was taken of. */
    static FileIdentity of (const struct stat& status);

    /** The same file, whatever was written into it since (all zero is no file). */
    bool isSameFileAs (const FileIdentity& other) const noexcept { return device == other.device && inode == other.inode; }

    bool operator== (const FileIdentity& other) const noexcept
    {
        return isSameFileAs (other) && size == other.size && modifiedNs == other.modifiedNs;
    }
};
}
