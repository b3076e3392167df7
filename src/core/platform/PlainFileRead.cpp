#include "core/platform/PlainFileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::plainfiles
{
namespace
{
    // A descriptor open for reading on the regular file the path leads to (links followed), or
    // -1. What the path leads to is judged before anything is opened for reading: a pipe put in
    // place of the file would block a plain open, and opening a device has effects of its own (a
    // terminal becomes the controlling one, a tape rewinds).
    int openRegularFile (const char* path, ReadStatus& refused)
    {
        refused = ReadStatus::missing;

       #if defined (__linux__)
        // O_PATH follows the links and opens nothing for reading; the file it found is then
        // opened again through /proc, which opens that very file, whatever has been put at the
        // path since.
        const int found = ::open (path, O_PATH | O_CLOEXEC);

        if (found < 0)
            return -1;

        struct stat info;
        const bool regular = ::fstat (found, &info) == 0 && S_ISREG (info.st_mode);
        int fd = -1;

        if (regular)
        {
            char procPath[40];
            std::snprintf (procPath, sizeof (procPath), "/proc/self/fd/%d", found);
            fd = ::open (procPath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        }
        else
        {
            refused = ReadStatus::notRegular;
        }

        const bool withoutProc = regular && fd < 0 && errno == ENOENT;
        ::close (found);

        if (! withoutProc)
            return fd;
       #endif

        // Without /proc: opened without blocking, and judged by what was opened.
        return ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
}

ReadBytes readRegular (const char* path, std::int64_t maxBytes, struct stat* infoOut)
{
    ReadBytes result;

    if (path == nullptr || *path == 0 || maxBytes < 0)
        return result;

    const int fd = openRegularFile (path, result.status);

    if (fd < 0)
        return result;

    struct stat info;

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        result.status = ReadStatus::notRegular;
        ::close (fd);
        return result;
    }

    if (infoOut != nullptr)
        *infoOut = info;

    if ((std::int64_t) info.st_size > maxBytes)
    {
        result.status = ReadStatus::tooLarge;
        ::close (fd);
        return result;
    }

    // Room for one byte more than the file had, which tells a file that grew since.
    auto& bytes = result.bytes;
    bytes.resize ((size_t) info.st_size + 1);
    size_t total = 0;
    result.status = ReadStatus::read;

    while ((std::int64_t) total <= maxBytes)
    {
        if (total == bytes.size())
            bytes.resize ((size_t) std::min<std::int64_t> ((std::int64_t) total * 2, maxBytes + 1));

        const auto n = ::read (fd, bytes.data() + total, bytes.size() - total);

        if (n == 0)
            break;

        if (n < 0)
        {
            if (errno == EINTR)
                continue;

            result.status = ReadStatus::failed;
            break;
        }

        total += (size_t) n;
    }

    ::close (fd);

    if (result.status == ReadStatus::read && (std::int64_t) total > maxBytes)
        result.status = ReadStatus::tooLarge;

    if (result.status != ReadStatus::read)
        bytes.clear();
    else
        bytes.resize (total);

    return result;
}

void adviseReadSoon (const char* path)
{
    if (path == nullptr || *path == 0)
        return;

    ReadStatus refused;
    const int fd = openRegularFile (path, refused);

    if (fd < 0)
        return;

   #if defined (POSIX_FADV_WILLNEED)
    struct stat info;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
        ::posix_fadvise (fd, 0, 0, POSIX_FADV_WILLNEED);
   #endif

    ::close (fd);
}

std::uint64_t digestOf (const void* data, std::size_t size) noexcept
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const unsigned char*> (data);

    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }

    return hash != 0 ? hash : 1;
}
}
