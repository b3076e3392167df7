#include "core/platform/NameCollation.h"
#include "core/platform/CombiningCharacters.h"
#include "core/platform/LetterFolding.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>
#include <vector>

namespace corvel
{
namespace
{
    // The primary weights' bands, in the order they sort.
    constexpr char32_t band = 0x200000;
    constexpr char32_t punctuationBand = band, numberBand = 2 * band, latinBand = 3 * band, otherBand = 4 * band;

    bool isAsciiDigit (char32_t c) noexcept { return c >= '0' && c <= '9'; }

    /** Appends a run of digits as its value would sort: its length without leading zeros, then
        its digits. Returns where the run ends. */
    size_t appendNumber (const std::u32string& folded, size_t start, std::u32string& key)
    {
        auto end = start;

        while (end < folded.size() && isAsciiDigit (folded[end]))
            ++end;

        auto first = start;

        while (first < end && folded[first] == '0')
            ++first;

        key += numberBand + (char32_t) std::min<size_t> (end - first, band - 1);

        for (auto i = first; i < end; ++i)
            key += numberBand + (folded[i] - '0');

        return end;
    }

    void appendPrimaryWeights (const std::u32string& folded, std::u32string& key)
    {
        for (size_t i = 0; i < folded.size();)
        {
            const auto c = folded[i];

            if (isAsciiDigit (c))
            {
                i = appendNumber (folded, i, key);
                continue;
            }

            ++i;

            // Accents only tell apart names that are otherwise equal.
            if (unicode::joinsPreviousCharacter ((juce::juce_wchar) c))
                continue;

            if (c >= 'a' && c <= 'z')
                key += latinBand + c;
            else if (c < 0x80)
                key += punctuationBand + c;
            else if (const auto* base = unicode::latinBaseOf ((juce::juce_wchar) c))
                for (; *base != 0; ++base)
                    key += latinBand + (char32_t) *base;
            else if (unicode::isSeparatorOrSymbol ((juce::juce_wchar) c))
                key += punctuationBand + c;
            else
                key += otherBand + c;
        }
    }
}

std::u32string NameCollation::fold (const juce::String& text)
{
    std::u32string folded;
    folded.reserve ((size_t) text.length());
    juce::juce_wchar parts[unicode::maxFoldedLength];

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto length = unicode::foldCharacter (t.getAndAdvance(), parts);
        folded.append (parts, parts + length);
    }

    return folded;
}

bool NameCollation::contains (const juce::String& text, const juce::String& searched)
{
    if (searched.isEmpty())
        return true;

    const auto haystack = fold (text);
    const auto needle = fold (searched);

    for (auto at = haystack.find (needle); at != std::u32string::npos; at = haystack.find (needle, at + 1))
    {
        const auto end = at + needle.size();

        if (end == haystack.size() || ! unicode::joinsPreviousCharacter ((juce::juce_wchar) haystack[end]))
            return true;
    }

    return false;
}

std::u32string NameCollation::sortKey (const juce::String& name)
{
    // Three levels, each ended by a 0 that sorts before every weight: the base letters and
    // numbers, then the folded text (accents, leading zeros), then the text as it is (case).
    const auto folded = fold (name);
    std::u32string key;
    key.reserve (3 * folded.size() + 2);
    appendPrimaryWeights (folded, key);
    key += U'\0';
    key += folded;
    key += U'\0';

    for (auto t = name.getCharPointer(); ! t.isEmpty();)
        key += (char32_t) t.getAndAdvance();

    return key;
}

int NameCollation::compare (const juce::String& a, const juce::String& b)
{
    const auto order = sortKey (a).compare (sortKey (b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

namespace
{
    using FileKey = std::vector<std::u32string>;

    FileKey folderKeyOf (const juce::String& parent)
    {
        FileKey key;

        for (auto& folder : juce::StringArray::fromTokens (parent, "/", {}))
            key.push_back (NameCollation::sortKey (folder));

        return key;
    }

    /** Where a full path's folder, name and extension lie, found once on its bytes ("/" and "."
        are never part of a longer character in UTF-8), as juce::File's getParentDirectory,
        getFileNameWithoutExtension and getFileExtension find them, without a File or a walk
        through the text for each. */
    struct PathParts
    {
        explicit PathParts (const juce::String& path) : bytes (path.toRawUTF8())
        {
            const std::string_view all (bytes);
            size = all.size();
            slash = all.rfind ('/');
            dot = all.rfind ('.');
        }

        /** The folder part, as getParentDirectory gives it. */
        std::string_view parent() const
        {
            return slash != std::string_view::npos && slash > 0 ? std::string_view (bytes, slash) : std::string_view ("/");
        }

        juce::String nameWithoutExtension() const
        {
            const auto nameStart = slash == std::string_view::npos ? 0 : slash + 1;
            const auto end = dot != std::string_view::npos && dot > nameStart ? dot : size;
            return textOf (nameStart, end);
        }

        juce::String extension() const
        {
            const auto hasDot = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
            return hasDot ? textOf (dot, size) : juce::String();
        }

        juce::String textOf (size_t start, size_t end) const
        {
            return juce::String (juce::CharPointer_UTF8 (bytes + start), juce::CharPointer_UTF8 (bytes + end));
        }

        const char* bytes;
        size_t size = 0, slash = 0, dot = 0;
    };

    /** The folder's key, then the name's without its extension, then the extension as it is. */
    FileKey fileKeyOf (FileKey key, const PathParts& parts)
    {
        key.push_back (NameCollation::sortKey (parts.nameWithoutExtension()));
        key.emplace_back();

        // The extension is held here: a pointer into a temporary would outlive its text.
        const auto extension = parts.extension();

        for (auto t = extension.getCharPointer(); ! t.isEmpty();)
            key.back() += (char32_t) t.getAndAdvance();

        return key;
    }

    juce::String textOf (std::string_view bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    }

    FileKey fileKeyOf (const juce::File& file)
    {
        const PathParts parts (file.getFullPathName());
        return fileKeyOf (folderKeyOf (textOf (parts.parent())), parts);
    }
}

void NameCollation::sortFiles (juce::Array<juce::File>& files)
{
    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated (files.size());

    for (auto i : sortedOrder (files))
        sorted.add (files.getReference (i));

    files.swapWith (sorted);
}

std::vector<int> NameCollation::sortedOrder (const juce::Array<juce::File>& files)
{
    // Folder by folder, so that what one folder holds stays together even beside a folder
    // whose name differs only in case or accents; the extension last, as it is.
    // A file's key is its folder's, shared by the folder's files (a bank's presets), then its
    // own name's and extension's.
    struct Key
    {
        const FileKey* folder;
        FileKey own;

        const std::u32string& operator[] (size_t i) const { return i < folder->size() ? (*folder)[i] : own[i - folder->size()]; }
        size_t size() const { return folder->size() + own.size(); }
    };

    std::vector<Key> keys;
    keys.reserve ((size_t) files.size());
    // Its values stay where they are while it grows.
    std::map<juce::String, FileKey> folderKeys;

    // A folder's files mostly come one after another: its key is looked up once for them.
    // The paths' bytes stay where they are while the files do.
    const FileKey* lastFolder = nullptr;
    std::string_view lastParent;

    for (auto& file : files)
    {
        const PathParts parts (file.getFullPathName());
        const auto parent = parts.parent();

        if (lastFolder == nullptr || parent != lastParent)
        {
            const auto parentText = textOf (parent);
            auto known = folderKeys.find (parentText);

            if (known == folderKeys.end())
                known = folderKeys.emplace (parentText, folderKeyOf (parentText)).first;

            lastFolder = &known->second;
            lastParent = parent;
        }

        keys.push_back ({ lastFolder, fileKeyOf ({}, parts) });
    }

    // As the whole keys compare (one vector of folders, name and extension after another),
    // without going through the folders of two files of one folder.
    auto before = [] (const Key& a, const Key& b)
    {
        if (a.folder == b.folder)
            return a.own < b.own;

        const auto common = std::min (a.size(), b.size());

        for (size_t i = 0; i < common; ++i)
            if (const auto order = a[i].compare (b[i]); order != 0)
                return order < 0;

        return a.size() < b.size();
    };

    std::vector<int> order ((size_t) files.size());
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), [&] (int a, int b) { return before (keys[(size_t) a], keys[(size_t) b]); });
    return order;
}

bool NameCollation::insertFile (juce::StringArray& sortedPaths, const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (sortedPaths.contains (path))
        return false;

    // The first path that sorts after the file: a binary search, as the paths are in order.
    const auto key = fileKeyOf (file);
    int low = 0, high = sortedPaths.size();

    while (low < high)
    {
        const auto middle = (low + high) / 2;

        if (fileKeyOf (juce::File (sortedPaths[middle])) < key)
            low = middle + 1;
        else
            high = middle;
    }

    sortedPaths.insert (low, path);
    return true;
}
}
