#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

    bool operator== (const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
    }
};
}
