#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace corvel
{
/**
    A hash of a path's bytes, for hashed sets and maps of thousands of paths (a bank's files),
    and their equality as bytes: JUCE's own String hash, length and comparison decode the text a
    character at a time. Equal bytes are equal texts, as a String holds valid UTF-8. Any thread.
*/
struct PathHash
{
    static std::string_view bytesOf (const juce::String& path) noexcept
    {
        return std::string_view (path.toRawUTF8());
    }

    size_t operator() (const juce::String& path) const noexcept
    {
        return std::hash<std::string_view>() (bytesOf (path));
    }
};

/** For the sets and maps hashed with PathHash. */
struct PathEqual
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return PathHash::bytesOf (a) == PathHash::bytesOf (b);
    }
};

/** A path with its PathHash, for maps looked up by paths whose hash was taken once and kept
    (a folder listing's thousands, looked up again by every instance of a process). */
struct HashedPath
{
    explicit HashedPath (juce::String p) : path (std::move (p)), hash (PathHash() (path)) {}
    HashedPath (juce::String p, size_t h) noexcept : path (std::move (p)), hash (h) {}

    juce::String path;
    size_t hash;

    /** For unordered maps and sets of HashedPath. */
    struct Hash
    {
        size_t operator() (const HashedPath& p) const noexcept { return p.hash; }
    };

    struct Equal
    {
        bool operator() (const HashedPath& a, const HashedPath& b) const noexcept
        {
            return a.hash == b.hash && PathEqual() (a.path, b.path);
        }
    };
};
}
