#include "engine/WavetablePaths.h"

namespace WavetablePaths
{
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
