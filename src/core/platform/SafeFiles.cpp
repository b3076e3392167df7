#include "core/platform/SafeFiles.h"
#include "core/platform/FileCallScope.h"
#include "core/platform/FolderScan.h"
#include "core/platform/PlainFileRead.h"
#include "core/platform/Utf8Text.h"

#include "core/presets/PresetFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::safefiles
{
bool isRegularFile (const juce::File& file)
{
    const auto& path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    struct stat info;
    const FileCallScope call (path.toRawUTF8());
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes, FileIdentity* identity)
{
    const auto& path = file.getFullPathName();

    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;

    struct stat info {};
    info.st_mode = 0;
    plainfiles::ReadBytes read;

    {
        // Nothing of JUCE inside: a call of the shared read thread given up may return while the
        // process exits (see FileCallScope).
        const FileCallScope call (path.toRawUTF8());
        read = plainfiles::readRegular (path.toRawUTF8(), maxBytes, &info);
    }

    if (identity != nullptr && S_ISREG (info.st_mode))
        *identity = FileIdentity::of (info);

    if (read.status != plainfiles::ReadStatus::read)
        return std::nullopt;

    return juce::MemoryBlock (read.bytes.data(), read.bytes.size());
}

namespace
{
/** Writes the bytes into a new file, every call checked; errno tells why when it fails. */
bool writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    const FileCallScope call (file.getFullPathName().toRawUTF8());
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    auto* data = static_cast<const char*> (bytes.getData());
    size_t total = 0;

    while (total < bytes.getSize())
    {
        const auto n = ::write (fd, data + total, bytes.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
        {
            const int failure = n < 0 ? errno : ENOSPC;
            ::close (fd);
            errno = failure;
            return false;
        }

        total += (size_t) n;
    }

    // A file system may report a full disk only when the file is closed.
    return ::close (fd) == 0;
}

/** ENOTDIR when the folder, or the nearest of its parents that exists, is no folder; else
    the errno given. */
int whyFolderIsMissing (juce::File folder, int error)
{
    for (; ! folder.exists(); folder = folder.getParentDirectory())
        if (folder == folder.getParentDirectory())
            return error;

    return folder.isDirectory() ? error : ENOTDIR;
}
}

bool replaceWithData (const juce::File& target, const juce::MemoryBlock& bytes, int* error)
{
    auto failed = [error] (int why)
    {
        if (error != nullptr)
            *error = why != 0 ? why : EIO;

        return false;
    };

    if (target == juce::File() || target.isDirectory())
        return failed (EISDIR);

    auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return failed (whyFolderIsMissing (folder, errno));

    removeStaleTemporaryFiles (folder, target.getFileExtension(), false);

    // Hidden, so that no scan lists a half-written file and a leftover stays out of sight.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! writeNewFile (temporary.getFile(), bytes))
        return failed (errno);

    // Only what is really on disk counts.
    const auto written = readRegularFile (temporary.getFile(), (juce::int64) bytes.getSize());

    if (! written.has_value() || *written != bytes)
        return failed (EIO);

    if (! temporary.overwriteTargetFileWithTemporary())
        return failed (errno);

    if (error != nullptr)
        *error = 0;

    return true;
}

bool replaceThroughLinks (const juce::File& path, const juce::MemoryBlock& bytes, int* error)
{
    struct stat info;

    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
        return replaceWithData (path, bytes, error);

    auto refused = [error] (int why)
    {
        if (error != nullptr)
            *error = why;

        return false;
    };

    const auto target = resolveLinks (path);

    if (target == juce::File())
        return refused (ELOOP);

    // Replaced only when the links end on a regular file, or on nothing yet in a folder that
    // exists: never a device, a pipe or a folder, and no folder is made where they point.
    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
    {
        if (! S_ISREG (info.st_mode))
            return refused (EINVAL);
    }
    else if (! target.getParentDirectory().isDirectory())
    {
        return refused (ENOENT);
    }

    return replaceWithData (target, bytes, error);
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName(), to = target.getFullPathName();

    if (from.isEmpty() || to.isEmpty() || source == target)
        return false;

    const FileCallScope call (from.toRawUTF8());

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

bool moveReadFileWithoutReplacing (const juce::File& source, const juce::File& target, const FileIdentity& identity)
{
    // Moved, then looked at: a test before the move would leave a moment in which another
    // file could take the place of the one read and be moved instead.
    if (! moveWithoutReplacing (source, target))
        return false;

    struct stat info;
    bool found = false;

    {
        const FileCallScope call (target.getFullPathName().toRawUTF8());
        found = ::stat (target.getFullPathName().toRawUTF8(), &info) == 0;
    }

    if (found && FileIdentity::of (info).isSameFileAs (identity))
        return true;

    moveWithoutReplacing (target, source);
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
                         const std::function<bool (const juce::String&)>& isOurs,
                         const std::function<bool()>& shouldStop = {})
{
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (staleTemporaryFileSeconds);

    folderscan::Options options;
    options.wildcards = wildcard;
    options.searchSubFolders = searchSubFolders;
    options.includeHidden = true;
    options.followLinks = false;
    options.shouldStop = shouldStop;

    for (const auto& entry : folderscan::scan (folder, options))
    {
        if (! entry.isLink && isOurs (entry.file.getFileName()) && entry.modificationTime < oldest)
        {
            // A regular file, as the walk found it.
            const auto& path = entry.file.getFullPathName();
            const FileCallScope call (path.toRawUTF8());
            ::unlink (path.toRawUTF8());
        }
    }
}

void removeStaleTemporaryFiles (const juce::File& folder, const juce::String& extension, bool searchSubFolders,
                                const std::function<bool()>& shouldStop)
{
    if (extension.isNotEmpty())
        removeStale (folder, ".*" + extension, searchSubFolders,
                     [&] (const juce::String& name) { return isTemporaryFileName (name, extension); }, shouldStop);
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

// Where the link points, relative targets taken from the link's folder; empty when it is no
// link or its target is not valid UTF-8.
static juce::File readLinkTarget (const juce::File& link)
{
    char buffer[4096];
    ssize_t length = 0;

    {
        const FileCallScope call (link.getFullPathName().toRawUTF8());
        length = ::readlink (link.getFullPathName().toRawUTF8(), buffer, sizeof (buffer));
    }

    if (length <= 0 || (size_t) length >= sizeof (buffer))
        return {};

    const auto target = utf8::toString (buffer, (size_t) length);

    if (! target.has_value() || target->isEmpty())
        return {};

    if (target->startsWithChar ('/'))
        return presetfile::fileFromAbsolutePath (*target);

    return presetfile::resolveBelow (link.getParentDirectory(), *target);
}

// Empty when the links cannot be followed to an end (a loop, or too many of them).
static juce::File resolveLinks (const juce::File& file, int linksLeft)
{
    if (file.getFullPathName().isEmpty() || linksLeft <= 0)
        return {};

    auto pathExistsOrIsLink = [] (const juce::File& f)
    {
        struct stat info;
        const FileCallScope call (f.getFullPathName().toRawUTF8());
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
    char* real = nullptr;

    {
        const FileCallScope call (existing.getFullPathName().toRawUTF8());
        real = ::realpath (existing.getFullPathName().toRawUTF8(), nullptr);
    }

    if (real != nullptr)
    {
        // The system's answer may pass through names that are not valid UTF-8: such a path
        // cannot be resolved (and never becomes a string).
        const auto text = utf8::toString (real, std::strlen (real));
        std::free (real);

        if (! text.has_value() || text->isEmpty())
            return {};

        resolved = juce::File (*text);
    }
    else
    {
        // A dangling link: its target is where a write would go.
        const auto target = readLinkTarget (existing);

        if (target == juce::File() || target == existing)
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
