#include "engine/WavetablePaths.h"

#include <sys/stat.h>
#include <cstdlib>

namespace WavetablePaths
{
bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

static bool pathExistsOrIsLink (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// Empty when the links cannot be followed to an end (a loop, or too many of them).
static juce::File resolveLinks (const juce::File& file, int linksLeft)
{
    if (file.getFullPathName().isEmpty() || linksLeft <= 0)
        return {};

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

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    if (file.getFullPathName().isEmpty() || folder.getFullPathName().isEmpty())
        return false;

    const auto resolvedFolder = resolveLinks (folder);

    if (resolvedFolder == juce::File())
        return false;

    // Compared as text: JUCE's isAChildOf recurses once per path part, and a path from a
    // preset may have thousands of them.
    const auto folderPath = resolvedFolder.getFullPathName().trimCharactersAtEnd ("/") + "/";
    const auto filePath = resolveLinks (file).getFullPathName();

    if (filePath.length() <= folderPath.length())
        return false;

    return juce::File::areFileNamesCaseSensitive() ? filePath.startsWith (folderPath)
                                                    : filePath.startsWithIgnoreCase (folderPath);
}

bool isSafeRelativePath (const juce::String& relativePath)
{
    // No file system takes a path longer than this; a longer one can only be hostile.
    constexpr int longestPath = 4096;

    if (relativePath.isEmpty() || relativePath.containsChar (0) || relativePath.length() > longestPath)
        return false;

    if (juce::File::isAbsolutePath (relativePath) || relativePath.startsWithChar ('\\'))
        return false;

    auto parts = juce::StringArray::fromTokens (relativePath, "/\\", {});

    // "~" would make JUCE read a part as a home folder wherever a path is rebuilt from it.
    for (auto& part : parts)
        if (part == ".." || part.startsWithChar ('~'))
            return false;

    return true;
}

bool samePath (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}

juce::File fileForPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~') ? juce::File (path) : juce::File();
}
}
