#include "core/platform/NameCollation.h"
#include "core/platform/CombiningCharacters.h"
#include "core/platform/LetterFolding.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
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
            // No ASCII character joins the one before it: the table search is for the rest.
            if (c >= 0x80 && unicode::joinsPreviousCharacter ((juce::juce_wchar) c))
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

namespace
{
    /** sortKey of the text from start up to end (or its end when end is null), made in buffers
        the caller keeps, so that a run of names allocates nothing once they have grown. */
    void writeSortKey (juce::CharPointer_UTF8 start, const char* end, std::u32string& folded, std::u32string& key)
    {
        auto inText = [end] (juce::CharPointer_UTF8 t) { return ! t.isEmpty() && (end == nullptr || t.getAddress() < end); };
        juce::juce_wchar parts[unicode::maxFoldedLength];
        folded.clear();

        for (auto t = start; inText (t);)
        {
            const auto c = t.getAndAdvance();

            // ASCII folds to its lower case alone (the folding tables start above it), without
            // their searches, which most names' characters would otherwise take.
            if (c < 0x80)
            {
                folded += (char32_t) (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
                continue;
            }

            const auto length = unicode::foldCharacter (c, parts);
            folded.append (parts, parts + length);
        }

        // Three levels, each ended by a 0 that sorts before every weight: the base letters and
        // numbers, then the folded text (accents, leading zeros), then the text as it is (case).
        key.clear();
        key.reserve (3 * folded.size() + 2);
        appendPrimaryWeights (folded, key);
        key += U'\0';
        key += folded;
        key += U'\0';

        for (auto t = start; inText (t);)
            key += (char32_t) t.getAndAdvance();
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
    std::u32string folded, key;
    writeSortKey (name.getCharPointer(), nullptr, folded, key);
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

    /** The folder's key, then the name's without its extension, then the extension as it is. */
    FileKey fileKeyOf (FileKey key, const juce::File& file)
    {
        key.push_back (NameCollation::sortKey (file.getFileNameWithoutExtension()));
        key.emplace_back();

        // The extension is held here: a pointer into a temporary would outlive its text.
        const auto extension = file.getFileExtension();

        for (auto t = extension.getCharPointer(); ! t.isEmpty();)
            key.back() += (char32_t) t.getAndAdvance();

        return key;
    }

    /** The folder part of the file's full path, as getParentDirectory gives it, without making
        a File of it (which parses the path again). */
    juce::String parentPathOf (const juce::File& file)
    {
        const auto& path = file.getFullPathName();
        const auto slash = path.lastIndexOfChar ('/');
        return slash > 0 ? path.substring (0, slash) : juce::String ("/");
    }

    FileKey fileKeyOf (const juce::File& file)
    {
        return fileKeyOf (folderKeyOf (parentPathOf (file)), file);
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

namespace
{
    /** Appends a key's code points as bytes whose plain order is theirs, each one plus 1 in
        one to four bytes as its size needs (the first byte says how many: below 0x80 one, then
        two, three, four, each range above the last; the weights stay below 2^26), then a 0
        byte that ends the level, below every first byte. Where two keys' bytes first differ,
        both stand at the same place of one code point, so levels one after the other compare
        as the vector of levels does: a level that is the start of another sorts first. */
    void appendLevel (const std::u32string& level, std::string& bytes)
    {
        for (auto c : level)
        {
            const auto v = std::min<uint32_t> ((uint32_t) c + 1, 0x3ffffff);

            if (v < 0x80)
            {
                bytes += (char) v;
            }
            else if (v < 0x2000)
            {
                bytes += (char) (unsigned char) (0x80 | (v >> 8));
                bytes += (char) (unsigned char) v;
            }
            else if (v < 0x200000)
            {
                bytes += (char) (unsigned char) (0xa0 | (v >> 16));
                bytes += (char) (unsigned char) (v >> 8);
                bytes += (char) (unsigned char) v;
            }
            else
            {
                bytes += (char) (unsigned char) (0xc0 | (v >> 24));
                bytes += (char) (unsigned char) (v >> 16);
                bytes += (char) (unsigned char) (v >> 8);
                bytes += (char) (unsigned char) v;
            }
        }

        bytes += '\0';
    }

    void appendLevels (const FileKey& levels, std::string& bytes)
    {
        for (auto& level : levels)
            appendLevel (level, bytes);
    }

    /** True when a's two parts joined sort before b's two parts joined, as bytes (as strings
        compare them), without joining them. */
    bool joinedLess (std::string_view a, std::string_view aRest, std::string_view b, std::string_view bRest)
    {
        for (;;)
        {
            if (a.empty())
                std::swap (a, aRest);

            if (b.empty())
                std::swap (b, bRest);

            if (a.empty() || b.empty())
                return a.empty() && ! b.empty();

            const auto length = std::min (a.size(), b.size());

            if (const auto order = std::memcmp (a.data(), b.data(), length); order != 0)
                return order < 0;

            a.remove_prefix (length);
            b.remove_prefix (length);
        }
    }

    std::string folderBytesOf (const juce::String& parent)
    {
        std::string bytes;
        appendLevels (folderKeyOf (parent), bytes);
        return bytes;
    }
}

std::vector<int> NameCollation::sortedOrder (const juce::Array<juce::File>& files)
{
    // Folder by folder, so that what one folder holds stays together even beside a folder
    // whose name differs only in case or accents; the extension last, as it is: fileKeyOf's
    // levels, each file's written out as bytes (appendLevel) so that a comparison is one
    // comparison of memory. A folder's bytes are made once for the run of its files, and the
    // parts of a path are found in its bytes as getParentDirectory, getFileNameWithoutExtension
    // and getFileExtension find them, without a text made for each.
    struct Parts
    {
        const char* bytes;
        // Where the last "/" and the last "." are, -1 for none, and the length.
        std::ptrdiff_t slash, dot, length;
    };

    auto partsOf = [] (const juce::File& file)
    {
        const auto* bytes = file.getFullPathName().toRawUTF8();
        const auto length = (std::ptrdiff_t) std::strlen (bytes);
        const auto* slash = std::strrchr (bytes, '/');
        const auto* dot = std::strrchr (bytes, '.');
        return Parts { bytes, slash == nullptr ? -1 : slash - bytes, dot == nullptr ? -1 : dot - bytes, length };
    };

    std::vector<std::string> folders;
    std::vector<size_t> folderOf;
    folderOf.reserve ((size_t) files.size());
    std::map<juce::String, size_t> folderIndices;
    std::string lastParent;
    size_t lastFolder = 0;

    for (auto& file : files)
    {
        const auto parts = partsOf (file);
        // As parentPathOf: "/" for a path with no "/" but its first character.
        const std::string_view parent = parts.slash > 0 ? std::string_view (parts.bytes, (size_t) parts.slash) : std::string_view ("/");

        if (folders.empty() || parent != lastParent)
        {
            const auto parentText = juce::String::fromUTF8 (parent.data(), (int) parent.size());
            auto known = folderIndices.find (parentText);

            if (known == folderIndices.end())
            {
                known = folderIndices.emplace (parentText, folders.size()).first;
                folders.push_back (folderBytesOf (parentText));
            }

            lastParent.assign (parent);
            lastFolder = known->second;
        }

        folderOf.push_back (lastFolder);
    }

    // What every folder's bytes start with orders nothing (the walked folder's own levels).
    size_t common = folders.empty() ? 0 : folders.front().size();

    for (auto& folder : folders)
    {
        size_t same = 0;

        while (same < common && same < folder.size() && folder[same] == folders.front()[same])
            ++same;

        common = same;
    }

    // Each file's own levels (fileKeyOf's: the name without its extension, then the extension
    // as it is) in one buffer, one after the other, without its folder's bytes: a key is its
    // folder's bytes followed by these, compared without being joined.
    std::string nameBytes;
    nameBytes.reserve ((size_t) files.size() * 96);
    std::vector<std::pair<size_t, size_t>> names ((size_t) files.size());
    std::u32string folded, name, extension;

    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto parts = partsOf (files.getReference ((int) i));
        const auto nameStart = parts.bytes + parts.slash + 1;
        const auto nameEnd = parts.bytes + (parts.dot > parts.slash + 1 ? parts.dot : parts.length);
        writeSortKey (juce::CharPointer_UTF8 (nameStart), nameEnd, folded, name);
        extension.clear();

        if (parts.dot > parts.slash)
            for (juce::CharPointer_UTF8 t (parts.bytes + parts.dot); ! t.isEmpty();)
                extension += (char32_t) t.getAndAdvance();

        const auto start = nameBytes.size();
        appendLevel (name, nameBytes);
        appendLevel (extension, nameBytes);
        names[i] = { start, nameBytes.size() - start };
    }

    auto folderView = [&folders, common] (size_t file) { return std::string_view (folders[file]).substr (common); };
    auto nameView = [&nameBytes, &names] (size_t file) { return std::string_view (nameBytes.data() + names[file].first, names[file].second); };

    // As the two files' folder and name bytes joined would compare; files of one folder by
    // their names alone.
    auto before = [&] (int a, int b)
    {
        const auto fileA = (size_t) a, fileB = (size_t) b;

        if (folderOf[fileA] == folderOf[fileB])
            return nameView (fileA) < nameView (fileB);

        return joinedLess (folderView (folderOf[fileA]), nameView (fileA), folderView (folderOf[fileB]), nameView (fileB));
    };

    std::vector<int> order ((size_t) files.size());
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), before);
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
