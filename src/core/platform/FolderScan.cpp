#include "core/platform/FolderScan.h"
#include "core/platform/FileCallScope.h"
#include "core/platform/Utf8Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace corvel::folderscan
{
namespace
{
    /** Each message once per process, and no more than a few hundred of them: a folder full of
        bad names must not flood the log. */
    void logOnce (const std::string& key, const juce::String& message)
    {
        static std::mutex mutex;
        static std::set<std::string> logged;
        constexpr size_t maxLogged = 500;

        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (logged.size() >= maxLogged || ! logged.insert (key).second)
                return;
        }

        juce::Logger::writeToLog (message);
    }

    juce::Time modificationTimeOf (const struct stat& info)
    {
        return juce::Time ((juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000);
    }

    FolderStamp stampOf (const std::string& path, const struct stat& info)
    {
        return { path, (std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino,
                 (std::int64_t) info.st_mtim.tv_sec * 1000000000 + (std::int64_t) info.st_mtim.tv_nsec,
                 (std::int64_t) info.st_ctim.tv_sec * 1000000000 + (std::int64_t) info.st_ctim.tv_nsec };
    }

    /** The path with every link resolved, as bytes; empty when it cannot be resolved. */
    std::string realPathOf (const std::string& path)
    {
        std::string resolved;
        char* real = nullptr;

        {
            const FileCallScope call (path.c_str());
            real = ::realpath (path.c_str(), nullptr);
        }

        if (real != nullptr)
        {
            resolved = real;
            std::free (real);
        }

        return resolved;
    }

    bool isSameOrBelow (const std::string& path, const std::string& folder)
    {
        if (folder == "/")
            return ! path.empty() && path[0] == '/';

        return path.compare (0, folder.size(), folder) == 0
            && (path.size() == folder.size() || path[folder.size()] == '/');
    }

    /** The kernel's and the devices' folders: reading there may never end or block. */
    bool isSystemPath (const std::string& realPath)
    {
        for (auto* system : { "/proc", "/sys", "/dev" })
            if (isSameOrBelow (realPath, system))
                return true;

        return false;
    }

    class Walk
    {
    public:
        Walk (const Options& o, std::string root) : options (o), rootReal (std::move (root))
        {
            for (auto& pattern : juce::StringArray::fromTokens (options.wildcards, ";,", "\"'"))
                if (pattern.trim().isNotEmpty())
                    patterns.add (pattern.trim());

            // "*.ext" patterns on a system whose names keep their case are a test of the name's end.
            suffixesOnly = juce::File::areFileNamesCaseSensitive();

            for (auto& pattern : patterns)
            {
                const auto rest = pattern.substring (1);

                if (! pattern.startsWithChar ('*') || rest.containsAnyOf ("*?"))
                    suffixesOnly = false;
                else
                    suffixes.emplace_back (rest.toRawUTF8());
            }
        }

        /** folderReal: the folder's path with every link resolved, empty when it is not valid
            UTF-8 (then no entry below it has a real path either). */
        void enter (const std::string& folderPath, const juce::String& folderText, const std::string& folderReal, int depth)
        {
            DIR* dir = nullptr;

            {
                const FileCallScope call (folderPath.c_str());
                dir = ::opendir (folderPath.c_str());
            }

            if (dir == nullptr)
                return;

            while (! isFull() && ! (options.shouldStop != nullptr && options.shouldStop()))
            {
                const dirent* entry = nullptr;

                {
                    const FileCallScope call (folderPath.c_str());
                    entry = ::readdir (dir);
                }

                if (entry == nullptr)
                    break;

                if (++entriesSeen > options.maxEntries)
                {
                    logLimit ("entries", folderText);
                    break;
                }

                look (::dirfd (dir), folderPath, folderText, folderReal, entry->d_name, entry->d_type, depth);
            }

            ::closedir (dir);
        }

        void startAt (const std::string& path, const struct stat& info)
        {
            ancestors.push_back ({ info.st_dev, info.st_ino });
            record (path, info);
        }

        void record (const std::string& path, const struct stat& info)
        {
            if (options.enteredFolders != nullptr)
                options.enteredFolders->push_back (stampOf (path, info));
        }

        juce::Array<Entry> found;

    private:
        bool isFull() const { return found.size() >= options.maxResults; }

        void look (int folderHandle, const std::string& folderPath, const juce::String& folderText,
                   const std::string& folderReal, const char* name, unsigned char type, int depth)
        {
            const auto nameLength = std::strlen (name);

            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                return;

            // One buffer for every entry's path: a folder walked below takes a copy.
            auto& path = pathBuffer;
            path.assign (folderPath);

            if (folderPath.back() != '/')
                path += '/';

            path.append (name, nameLength);

            // The bytes go to JUCE only once they are known to be valid.
            if (! utf8::isValid (name, nameLength))
            {
                logOnce (path, "Skipped a file whose name is not valid UTF-8 in " + folderText + ": "
                                   + utf8::describeBytes (name, nameLength));
                return;
            }

            if (name[0] == '.' && ! options.includeHidden)
                return;

            // The listing said a regular file, and only folders are wanted: nothing to look at.
            if (type == DT_REG && options.what == What::folders)
                return;

            // The listing said a regular file of another name than the patterns': not wanted, and
            // not looked at (a walk for a few hidden names among thousands of files).
            if (type == DT_REG && ! matchesBytes (name, nameLength))
                return;

            struct stat info {};

            if (type == DT_REG && ! options.lookAtFiles)
            {
                // The listing said a regular file: a look would only add its size and times.
                info.st_mode = S_IFREG;
            }
            // Looked at by its name in the open folder: no walk of the whole path per entry.
            else if (! lookAt (path, [&] { return ::fstatat (folderHandle, name, &info, AT_SYMLINK_NOFOLLOW) == 0; }))
            {
                return;
            }

            const bool isLink = S_ISLNK (info.st_mode);
            // A link to a folder that holds the one walked leads back up: listed, never entered.
            bool leadsBackUp = false;
            // A plain entry's real path is its name below its folder's; only a link is resolved.
            std::string real;
            // Below a folder reached without links, the real path is the path: one text for both.
            bool realIsPath = false;

            if (isLink)
            {
                // Wherever it leads, but never into the kernel's or the devices' folders, and
                // never to the whole disk; a dangling link or a loop of links names nothing.
                real = realPathOf (path);

                if (real.empty() || isSystemPath (real) || ! lookAt (path, [&] { return ::stat (path.c_str(), &info) == 0; })
                    || (S_ISDIR (info.st_mode) && real == "/"))
                    return;

                leadsBackUp = isSameOrBelow (rootReal, real);

                if (! utf8::isValid (real.c_str(), real.size()))
                    real.clear();
            }
            else if (! folderReal.empty())
            {
                realIsPath = folderReal == folderPath;

                if (! realIsPath)
                    real = folderReal + (folderReal.back() == '/' ? "" : "/") + name;
            }

            const auto text = juce::String::fromUTF8 (path.c_str(), (int) path.size());
            // Both paths are already as a File keeps them (a parsed folder's path and a name that
            // is neither "." nor "..", or realpath's answer): not parsed again for each entry.
            auto entryFor = [&] (bool isFolder)
            {
                const auto realFile = realIsPath ? juce::File::createFileWithoutCheckingPath (text)
                                    : real.empty() ? juce::File()
                                                   : juce::File::createFileWithoutCheckingPath (juce::String::fromUTF8 (real.c_str(), (int) real.size()));
                return Entry { juce::File::createFileWithoutCheckingPath (text), realFile, isFolder, isLink, modificationTimeOf (info),
                               (juce::int64) info.st_size,
                               (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec,
                               (juce::uint64) info.st_ino };
            };

            if (S_ISDIR (info.st_mode))
            {
                if (options.what != What::files && matchesBytes (name, nameLength))
                    found.add (entryFor (true));

                if (! options.searchSubFolders || leadsBackUp || (isLink && ! options.followLinks))
                    return;

                if (depth + 1 > options.maxDepth)
                {
                    logLimit ("levels", folderText);
                    return;
                }

                // A folder that holds the one being walked would be walked without end (two
                // folders elsewhere that link to each other); any other is walked wherever it
                // is reached (a bank and a link to it list alike).
                const std::pair<dev_t, ino_t> key { info.st_dev, info.st_ino };

                if (std::find (ancestors.begin(), ancestors.end(), key) != ancestors.end())
                    return;

                ancestors.push_back (key);
                record (path, info);
                const auto folder = path;
                enter (folder, text, realIsPath ? folder : real, depth + 1);
                ancestors.pop_back();
                return;
            }

            // A name the listing called a regular file's was matched before the look.
            if (S_ISREG (info.st_mode) && options.what != What::folders && (type == DT_REG || matchesBytes (name, nameLength)))
                found.add (entryFor (false));
        }

        /** The look, as one file call at the path. */
        template <typename Look>
        static bool lookAt (const std::string& path, Look&& look)
        {
            const FileCallScope call (path.c_str());
            return look();
        }

        /** matches, on the name's bytes, where the patterns allow it without JUCE's text. */
        bool matchesBytes (const char* name, size_t length) const
        {
            if (! suffixesOnly)
                return matches (juce::String::fromUTF8 (name, (int) length));

            if (suffixes.empty())
                return true;

            for (auto& suffix : suffixes)
                if (length >= suffix.size() && std::memcmp (name + length - suffix.size(), suffix.data(), suffix.size()) == 0)
                    return true;

            return false;
        }

        bool matches (const juce::String& name) const
        {
            if (patterns.isEmpty())
                return true;

            const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();

            for (auto& pattern : patterns)
                if (name.matchesWildcard (pattern, ignoreCase))
                    return true;

            return false;
        }

        void logLimit (const char* what, const juce::String& folderText)
        {
            logOnce (std::string ("limit:") + what + ":" + rootReal,
                     "Stopped a walk of " + juce::String (rootReal.c_str()) + " at " + folderText + ": too many " + what);
        }

        const Options& options;
        const std::string rootReal;
        juce::StringArray patterns;
        // The patterns' ends, when every pattern is "*" and an end (see matchesBytes).
        bool suffixesOnly = false;
        std::vector<std::string> suffixes;
        std::vector<std::pair<dev_t, ino_t>> ancestors;
        int entriesSeen = 0;
        std::string pathBuffer;
    };
}

bool FolderStamp::take (const std::string& path, FolderStamp& stamp)
{
    struct stat info {};
    bool found = false;

    {
        const FileCallScope call (path.c_str());
        found = ::stat (path.c_str(), &info) == 0;
    }

    if (! found || ! S_ISDIR (info.st_mode))
        return false;

    stamp = stampOf (path, info);
    return true;
}

juce::Array<Entry> scan (const juce::File& folder, const Options& options)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || ! utf8::isValid (path) || options.maxResults <= 0)
        return {};

    const std::string folderPath (path.toRawUTF8());
    const auto rootReal = realPathOf (folderPath);
    struct stat info;

    auto lookAtRoot = [&]
    {
        const FileCallScope call (folderPath.c_str());
        return ::stat (folderPath.c_str(), &info) == 0;
    };

    if (rootReal.empty() || ! utf8::isValid (rootReal.c_str(), rootReal.size()) || ! lookAtRoot() || ! S_ISDIR (info.st_mode))
        return {};

    Walk walk (options, rootReal);
    walk.startAt (folderPath, info);
    walk.enter (folderPath, path, rootReal, 0);
    return std::move (walk.found);
}

juce::Array<juce::File> findFilesSorted (const juce::File& folder, const Options& options)
{
    juce::Array<juce::File> files;

    for (auto& entry : scan (folder, options))
        if (! entry.isFolder)
            files.add (entry.file);

    struct NaturalOrderIgnoringCase
    {
        int compareElements (const juce::File& a, const juce::File& b) const
        {
            // Names that differ only in letter case are different files here: they keep one
            // order from scan to scan (JUCE's sort is not stable, and the scan's order is the
            // file system's).
            const auto natural = a.getFullPathName().compareNatural (b.getFullPathName(), false);
            return natural != 0 ? natural : a.getFullPathName().compare (b.getFullPathName());
        }
    };

    NaturalOrderIgnoringCase order;
    files.sort (order);
    return files;
}
}
