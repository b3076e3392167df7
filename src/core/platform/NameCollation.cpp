#include "core/platform/NameCollation.h"
#include "core/platform/CombiningCharacters.h"
#include "core/platform/LetterFolding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
    /** Writes a primary weight (at least punctuationBand) in two to four bytes whose plain
        order is theirs: its band and how many bytes its place in the band takes, in one byte
        above every first byte of a code point (writeCodePoint), then that place. A letter,
        digit or sign of ASCII takes two. Returns the end of what it wrote. */
    inline char* writeWeight (char32_t weight, char* out) noexcept
    {
        jassert (weight >= punctuationBand);
        // Bands beyond the last are other characters whose value no Unicode character has
        // (bytes JUCE's UTF-8 reading took apart); a first byte stays a byte.
        const auto group = std::min<uint32_t> ((uint32_t) (weight / band) - 1, 20);
        const auto place = (uint32_t) (weight % band);
        const auto size = place < 0x100 ? 0u : (place < 0x10000 ? 1u : 2u);
        *out++ = (char) (unsigned char) (0xc1 + 3 * group + size);

        if (size == 2)
            *out++ = (char) (unsigned char) (place >> 16);

        if (size >= 1)
            *out++ = (char) (unsigned char) (place >> 8);

        *out++ = (char) (unsigned char) place;
        return out;
    }

    /** Writes one code point of a key as bytes whose plain order is theirs: a weight by
        writeWeight, any other the value plus 1 in one to four bytes as its size needs (the
        first byte says how many: below 0x80 one, then two, three, four, each range above the
        last, all below a weight's). Returns the end of what it wrote. */
    inline char* writeCodePoint (char32_t c, char* out) noexcept
    {
        if (c >= punctuationBand)
            return writeWeight (c, out);

        const auto v = (uint32_t) c + 1;

        if (v < 0x80)
        {
            *out++ = (char) v;
        }
        else if (v < 0x2000)
        {
            *out++ = (char) (unsigned char) (0x80 | (v >> 8));
            *out++ = (char) (unsigned char) v;
        }
        else if (v < 0x200000)
        {
            *out++ = (char) (unsigned char) (0xa0 | (v >> 16));
            *out++ = (char) (unsigned char) (v >> 8);
            *out++ = (char) (unsigned char) v;
        }
        else
        {
            *out++ = (char) (unsigned char) 0xc0;
            *out++ = (char) (unsigned char) (v >> 16);
            *out++ = (char) (unsigned char) (v >> 8);
            *out++ = (char) (unsigned char) v;
        }

        return out;
    }

    constexpr size_t maxCodePointBytes = 4;

    /** Writes a key's code points (writeCodePoint), then a 0 byte that ends the level, below
        every first byte: at most maxCodePointBytes a code point and 1. Where two keys' bytes
        first differ, both stand at the same place of one code point, so levels one after the
        other compare as the vector of levels does: a level that is the start of another sorts
        first. Returns the end of what it wrote. */
    char* writeLevel (const std::u32string& level, char* out) noexcept
    {
        for (auto c : level)
            out = writeCodePoint (c, out);

        *out++ = '\0';
        return out;
    }

    void appendLevels (const FileKey& levels, std::string& bytes)
    {
        for (auto& level : levels)
        {
            const auto start = bytes.size();
            bytes.resize (start + level.size() * maxCodePointBytes + 1);
            bytes.resize ((size_t) (writeLevel (level, bytes.data() + start) - bytes.data()));
        }
    }

    /** Bytes written one after the other into a buffer that grows as needed (and is not
        cleared first). */
    class ByteBuffer
    {
    public:
        /** Where to write at least length more bytes. */
        char* room (size_t length)
        {
            if (size < used + length)
            {
                size = std::max (2 * size, used + length);
                std::unique_ptr<char[]> grown (new char[size]);

                if (used > 0)
                    std::memcpy (grown.get(), bytes.get(), used);

                bytes = std::move (grown);
            }

            return bytes.get() + used;
        }

        void usedUpTo (const char* end) noexcept { used = (size_t) (end - bytes.get()); }
        size_t getUsed() const noexcept { return used; }
        std::string_view view (size_t start, size_t length) const noexcept { return { bytes.get() + start, length }; }

    private:
        std::unique_ptr<char[]> bytes;
        size_t size = 0, used = 0;
    };

    /** Printable ASCII and the controls but 0 and 127: a character that folds to itself or its
        lowercase alone and takes one byte on every level of a key (writeCodePoint). */
    bool isPlain (const char* start, const char* end) noexcept
    {
        auto* c = start;

        // Eight at a time: no byte of 0x7f or above, none below 1.
        for (constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080; end - c >= 8; c += 8)
        {
            uint64_t word;
            std::memcpy (&word, c, sizeof (word));

            if ((((word + ones) | (word - ones)) & highs) != 0)
                break;
        }

        for (; c < end; ++c)
            if ((unsigned char) *c >= 0x7f)
                return false;

        return true;
    }

    char lowerAscii (char c) noexcept { return c >= 'A' && c <= 'Z' ? (char) (c + ('a' - 'A')) : c; }

    /** The room writePlainLevels may take. */
    size_t plainLevelsRoom (size_t nameLength, size_t extensionLength) noexcept
    {
        // Two primary weights at most a character (a digit is a run of its own), a byte a
        // character on the other levels, their ends.
        return nameLength * (2 * maxCodePointBytes + 2) + extensionLength + 4;
    }

    /** What writeLevel writes for the name's sortKey and then for the extension as it is, for
        a name and extension of plain characters alone (isPlain), made straight from their
        bytes: the weights of appendPrimaryWeights, without the folding tables or a key made
        first. */
    char* writePlainLevels (const char* name, const char* nameEnd, const char* extension, const char* extensionEnd, char* out) noexcept
    {
        for (auto* c = name; c < nameEnd;)
        {
            if (isAsciiDigit ((char32_t) *c))
            {
                // As appendNumber: the run's length without leading zeros, then its digits.
                auto* end = c;

                while (end < nameEnd && isAsciiDigit ((char32_t) *end))
                    ++end;

                auto* first = c;

                while (first < end && *first == '0')
                    ++first;

                out = writeWeight (numberBand + (char32_t) std::min<size_t> ((size_t) (end - first), band - 1), out);

                for (auto* digit = first; digit < end; ++digit)
                    out = writeWeight (numberBand + (char32_t) (*digit - '0'), out);

                c = end;
                continue;
            }

            const auto folded = (char32_t) lowerAscii (*c++);
            out = writeWeight ((folded >= 'a' && folded <= 'z' ? latinBand : punctuationBand) + folded, out);
        }

        // The levels' own ends within the name's key (a code point 0), then its second and third
        // levels and the extension's, each character's code point plus 1 in one byte.
        *out++ = 1;

        for (auto* c = name; c < nameEnd; ++c)
            *out++ = (char) (lowerAscii (*c) + 1);

        *out++ = 1;

        for (auto* c = name; c < nameEnd; ++c)
            *out++ = (char) (*c + 1);

        *out++ = '\0';

        for (auto* c = extension; c < extensionEnd; ++c)
            *out++ = (char) (*c + 1);

        *out++ = '\0';
        return out;
    }

    /** How many bytes a and b begin with alike, up to limit. */
    size_t commonStart (std::string_view a, std::string_view b, size_t limit) noexcept
    {
        limit = std::min ({ limit, a.size(), b.size() });
        size_t same = 0;

        for (; same + 8 <= limit; same += 8)
        {
            uint64_t wordA, wordB;
            std::memcpy (&wordA, a.data() + same, sizeof (wordA));
            std::memcpy (&wordB, b.data() + same, sizeof (wordB));

            if (wordA != wordB)
                break;
        }

        while (same < limit && a[same] == b[same])
            ++same;

        return same;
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
    return sortedOrder (files.size(), [&files] (int i) -> const juce::String& { return files.getReference (i).getFullPathName(); });
}

std::vector<int> NameCollation::sortedOrder (int numFiles, const std::function<const juce::String& (int)>& pathOf)
{
    // Folder by folder, so that what one folder holds stays together even beside a folder
    // whose name differs only in case or accents; the extension last, as it is: fileKeyOf's
    // levels, each file's written out as bytes (writeLevel) so that a comparison is one
    // comparison of memory. A folder's bytes are made once for the run of its files, and the
    // parts of a path are found in its bytes as getParentDirectory, getFileNameWithoutExtension
    // and getFileExtension find them, without a text made for each; a name of ASCII alone, as
    // most are, is written without the folding tables (writePlainLevels).
    const auto count = (size_t) juce::jmax (0, numFiles);
    std::vector<std::string> folders;
    std::vector<uint32_t> folderOf (count);
    std::map<juce::String, uint32_t> folderIndices;
    std::string lastParent;
    uint32_t lastFolder = 0;

    // Each file's own levels (fileKeyOf's: the name without its extension, then the extension
    // as it is) in one buffer, one after the other, without its folder's bytes: a key is its
    // folder's bytes followed by these, compared without being joined.
    ByteBuffer nameBytes;
    nameBytes.room (count * 64);
    std::vector<std::pair<size_t, size_t>> names (count);
    std::u32string folded, name, extension;

    for (size_t i = 0; i < count; ++i)
    {
        const auto* bytes = pathOf ((int) i).toRawUTF8();
        const auto* pathEnd = bytes + std::strlen (bytes);
        const auto* slash = std::strrchr (bytes, '/');
        const auto* dot = std::strrchr (bytes, '.');
        // As parentPathOf: "/" for a path with no "/" but its first character.
        const auto parent = slash != nullptr && slash > bytes ? std::string_view (bytes, (size_t) (slash - bytes)) : std::string_view ("/");

        if (folders.empty() || parent != lastParent)
        {
            const auto parentText = juce::String::fromUTF8 (parent.data(), (int) parent.size());
            auto known = folderIndices.find (parentText);

            if (known == folderIndices.end())
            {
                known = folderIndices.emplace (parentText, (uint32_t) folders.size()).first;
                folders.push_back (folderBytesOf (parentText));
            }

            lastParent.assign (parent);
            lastFolder = known->second;
        }

        folderOf[i] = lastFolder;

        const auto* nameStart = slash == nullptr ? bytes : slash + 1;
        const auto hasExtension = dot != nullptr && dot >= nameStart;
        const auto* nameEnd = hasExtension && dot > nameStart ? dot : pathEnd;
        const auto* extensionStart = hasExtension ? dot : pathEnd;
        const auto start = nameBytes.getUsed();

        if (isPlain (nameStart, pathEnd))
        {
            auto* out = nameBytes.room (plainLevelsRoom ((size_t) (nameEnd - nameStart), (size_t) (pathEnd - extensionStart)));
            nameBytes.usedUpTo (writePlainLevels (nameStart, nameEnd, extensionStart, pathEnd, out));
        }
        else
        {
            writeSortKey (juce::CharPointer_UTF8 (nameStart), nameEnd, folded, name);
            extension.clear();

            for (juce::CharPointer_UTF8 t (extensionStart); ! t.isEmpty();)
                extension += (char32_t) t.getAndAdvance();

            auto* out = nameBytes.room ((name.size() + extension.size()) * maxCodePointBytes + 2);
            nameBytes.usedUpTo (writeLevel (extension, writeLevel (name, out)));
        }

        names[i] = { start, nameBytes.getUsed() - start };
    }

    // Folders by their bytes: two folders neither of whose bytes begin the other's come in
    // that order whatever their files' names; those of one folder's bytes and of the folders
    // below it stand together from it on (up to within[folder]), and only between those do
    // the names take part.
    std::vector<uint32_t> byRank (folders.size()), rank (folders.size()), within (folders.size());
    std::iota (byRank.begin(), byRank.end(), 0u);
    std::sort (byRank.begin(), byRank.end(), [&folders] (uint32_t a, uint32_t b) { return folders[a] < folders[b]; });

    for (uint32_t r = 0; r < byRank.size(); ++r)
    {
        rank[byRank[r]] = r;
        auto last = r;

        while (last + 1 < byRank.size() && folders[byRank[last + 1]].compare (0, folders[byRank[r]].size(), folders[byRank[r]]) == 0)
            ++last;

        within[byRank[r]] = last;
    }

    auto nameView = [&nameBytes, &names] (size_t file) { return nameBytes.view (names[file].first, names[file].second); };

    // What all names of a folder begin with orders none of them: each name's next eight bytes
    // after it, read as one number (0 past the end, which keeps the order: a name that ends
    // there is the start of the other), order most pairs of one folder without a comparison
    // of memory.
    constexpr auto none = std::numeric_limits<size_t>::max();
    std::vector<size_t> firstName (folders.size(), none), shared (folders.size());

    for (size_t i = 0; i < count; ++i)
    {
        const auto folder = folderOf[i];

        if (firstName[folder] == none)
        {
            firstName[folder] = i;
            shared[folder] = names[i].second;
            continue;
        }

        shared[folder] = commonStart (nameView (firstName[folder]), nameView (i), shared[folder]);
    }

    std::vector<uint64_t> heads (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto rest = nameView (i).substr (shared[folderOf[i]]);
        uint64_t head = 0;

        for (size_t b = 0; b < 8; ++b)
            head = (head << 8) | (b < rest.size() ? (unsigned char) rest[b] : 0u);

        heads[i] = head;
    }

    auto sameFolderBefore = [&] (int a, int b)
    {
        const auto fileA = (size_t) a, fileB = (size_t) b;
        return heads[fileA] != heads[fileB] ? heads[fileA] < heads[fileB] : nameView (fileA) < nameView (fileB);
    };

    // As the two files' folder and name bytes joined would compare.
    auto before = [&] (int a, int b)
    {
        const auto folderA = folderOf[(size_t) a], folderB = folderOf[(size_t) b];

        if (folderA == folderB)
            return sameFolderBefore (a, b);

        const auto rankA = rank[folderA], rankB = rank[folderB];

        if (rankA < rankB ? rankB > within[folderA] : rankA > within[folderB])
            return rankA < rankB;

        return joinedLess (folders[folderA], nameView ((size_t) a), folders[folderB], nameView ((size_t) b));
    };

    // Each folder's files together, folders by rank, each folder's sorted by their names; then,
    // from the last folder back, a folder's files merged with those of the folders below it,
    // which follow it already merged.
    std::vector<size_t> startOfRank (folders.size() + 1, 0);

    for (size_t i = 0; i < count; ++i)
        ++startOfRank[rank[folderOf[i]] + 1];

    std::partial_sum (startOfRank.begin(), startOfRank.end(), startOfRank.begin());
    std::vector<int> order (count);
    auto placed = startOfRank;

    for (size_t i = 0; i < count; ++i)
        order[placed[rank[folderOf[i]]]++] = (int) i;

    const auto at = [&order] (size_t position) { return order.begin() + (std::ptrdiff_t) position; };

    for (size_t r = folders.size(); r-- > 0;)
    {
        std::sort (at (startOfRank[r]), at (startOfRank[r + 1]), sameFolderBefore);

        if (const auto last = within[byRank[r]]; last > r)
            std::inplace_merge (at (startOfRank[r]), at (startOfRank[r + 1]), at (startOfRank[last + 1]), before);
    }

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
