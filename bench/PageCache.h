#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

namespace shardex::bench
{
/** Out of the page cache, as after a reboot: the next read of each file goes to the disk.
    Written pages are flushed first (only clean pages can be dropped); no root needed. The
    folders' entries and the files' inodes stay cached: only the kernel's own drop, as root,
    would take them out too. */
inline void evictFromPageCache (const juce::Array<juce::File>& files)
{
    ::sync();

    for (auto& file : files)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::posix_fadvise (fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close (fd);
        }
    }
}
}
