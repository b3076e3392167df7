#include "core/platform/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::safefiles
{
bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    if (file.getFullPathName().isEmpty() || maxBytes < 0)
        return std::nullopt;

    // Opened without blocking, then judged by what was opened: a pipe put in place of the
    // file between a test and the open would block a plain open forever.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    struct stat info;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes)
    {
        // Room for one byte more than the file had, which tells a file that grew since.
        juce::MemoryBlock bytes ((size_t) info.st_size + 1);
        size_t total = 0;
        bool failed = false;

        while ((juce::int64) total <= maxBytes)
        {
            if (total == bytes.getSize())
                bytes.setSize ((size_t) juce::jmin ((juce::int64) total * 2, maxBytes + 1));

            const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

            if (n == 0)
                break;

            if (n < 0)
            {
                failed = true;
                break;
            }

            total += (size_t) n;
        }

        if (! failed && (juce::int64) total <= maxBytes)
        {
            bytes.setSize (total);
            result = std::move (bytes);
        }
    }

    ::close (fd);
    return result;
}

bool replaceWithData (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    removeStaleTemporaryFiles (folder, target.getFileExtension(), false);

    // Hidden, so that no scan lists a half-written file and a leftover stays out of sight.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The stream does not report a short write made when its buffer is flushed (a full disk,
    // a size limit): only what is really on disk counts.
    const auto written = readRegularFile (temporary.getFile(), (juce::int64) bytes.getSize());

    if (! written.has_value() || *written != bytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName(), to = target.getFullPathName();

    if (from.isEmpty() || to.isEmpty() || source == target)
        return false;

    // One call that the kernel refuses when the target exists: no window between a test and
    // the move in which another file could appear and be lost.
   #if JUCE_MAC
    if (::renamex_np (from.toRawUTF8(), to.toRawUTF8(), RENAME_EXCL) == 0)
        return true;

    if (errno != ENOTSUP)
        return false;
   #elif JUCE_LINUX
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;
   #endif

    // A file system without that call: a second name, which link() never puts over an
    // existing one, then the first name removed.
    if (::link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;

    if (::unlink (from.toRawUTF8()) == 0)
        return true;

    ::unlink (to.toRawUTF8());
    return false;
}

bool isTemporaryFileName (const juce::String& fileName, const juce::String& extension)
{
    if (extension.isEmpty() || ! fileName.endsWith (extension))
        return false;

    const auto stem = fileName.dropLastCharacters (extension.length());
    const auto marker = stem.lastIndexOf ("_temp");

    // "_temp", the random number in hex, and the "_2" JUCE adds when that name was taken.
    if (marker < 0)
        return false;

    const auto suffix = stem.substring (marker + 5);
    return suffix.isNotEmpty() && suffix.containsOnly ("0123456789abcdef_");
}

static void removeStale (const juce::File& folder, const juce::String& wildcard, bool searchSubFolders,
                         const std::function<bool (const juce::String&)>& isOurs)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return;

    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (staleTemporaryFileSeconds);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, searchSubFolders, wildcard, juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();

        if (isOurs (file.getFileName()) && ! file.isSymbolicLink() && entry.getModificationTime() < oldest)
            file.deleteFile();
    }
}

void removeStaleTemporaryFiles (const juce::File& folder, const juce::String& extension, bool searchSubFolders)
{
    if (extension.isNotEmpty())
        removeStale (folder, ".*" + extension, searchSubFolders,
                     [&] (const juce::String& name) { return isTemporaryFileName (name, extension); });
}

void removeStaleTemporaryFilesOf (const juce::File& target)
{
    const auto stem = target.getFileNameWithoutExtension();
    const auto extension = target.getFileExtension();

    if (stem.isEmpty() || extension.isEmpty())
        return;

    removeStale (target.getParentDirectory(), "*" + stem + "_temp*" + extension, false, [&] (const juce::String& name)
    {
        const auto withoutDot = name.startsWithChar ('.') ? name.substring (1) : name;
        return withoutDot.startsWith (stem + "_temp") && isTemporaryFileName (withoutDot, extension);
    });
}

// Empty when the links cannot be followed to an end (a loop, or too many of them).
static juce::File resolveLinks (const juce::File& file, int linksLeft)
{
    if (file.getFullPathName().isEmpty() || linksLeft <= 0)
        return {};

    auto pathExistsOrIsLink = [] (const juce::File& f)
    {
        struct stat info;
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
    };

    // Walk up to the longest leading part that exists, resolve it, then put the rest back.
    juce::StringArray rest;
    auto existing = file;

    while (! pathExistsOrIsLink (existing))
    {
        auto parent = existing.getParentDirectory();

        if (parent == existing)
            return file;

        rest.insert (0, existing.getFileName());
        existing = parent;
    }

    juce::File resolved;

    if (auto* real = ::realpath (existing.getFullPathName().toRawUTF8(), nullptr))
    {
        resolved = juce::File (juce::String::fromUTF8 (real));
        std::free (real);
    }
    else
    {
        // A dangling link: its target is where a write would go.
        const auto target = existing.getLinkedTarget();

        if (target == existing)
            return {};

        resolved = resolveLinks (target, linksLeft - 1);

        if (resolved == juce::File())
            return {};
    }

    // A name starting with "~" is joined as text: getChildFile would take it for a home folder
    // (and for a user that does not exist, a relative path that no containment test can end on).
    for (auto& part : rest)
        resolved = part.startsWithChar ('~') ? juce::File (resolved.getFullPathName().trimCharactersAtEnd ("/") + "/" + part)
                                             : resolved.getChildFile (part);

    return resolved;
}

juce::File resolveLinks (const juce::File& file)
{
    return resolveLinks (file, 32);
}

// Compared as text: JUCE's isAChildOf recurses once per path part, and a path from a preset
// may have thousands of them.
static bool isBelow (const juce::File& file, const juce::File& folder, bool orSame)
{
    if (file == juce::File() || folder == juce::File())
        return false;

    auto samePath = [] (const juce::String& a, const juce::String& b)
    {
        return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
    };

    const auto folderPath = folder.getFullPathName().trimCharactersAtEnd ("/");
    const auto filePath = file.getFullPathName().trimCharactersAtEnd ("/");

    if (orSame && samePath (filePath, folderPath))
        return true;

    const auto prefix = folderPath + "/";
    return filePath.length() > prefix.length() && samePath (filePath.substring (0, prefix.length()), prefix);
}

bool isBelowAsWritten (const juce::File& file, const juce::File& folder)
{
    return isBelow (file, folder, false);
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    if (file.getFullPathName().isEmpty() || folder.getFullPathName().isEmpty())
        return false;

    return isBelow (resolveLinks (file), resolveLinks (folder), false);
}

bool writeLandsInside (const juce::File& file, const juce::File& folder)
{
    if (file.getFullPathName().isEmpty() || folder.getFullPathName().isEmpty())
        return false;

    return isBelow (resolveLinks (file.getParentDirectory()), resolveLinks (folder), true);
}
}
