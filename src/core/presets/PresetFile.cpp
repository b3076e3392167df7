#include "core/presets/PresetFile.h"
#include "core/platform/FileCallScope.h"
#include "core/platform/FolderScan.h"
#include "core/platform/NameCollation.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Utf8Text.h"
#include "core/state/XmlNamesRead.h"
#include "core/state/XmlAttributeNames.h"
#include "core/state/XmlNesting.h"
#include "core/state/XmlReferences.h"

#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::presetfile
{
bool isHidden (const juce::File& file)
{
    return file.getFileName().startsWithChar ('.') || file.isHidden();
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file, Refusal* why, const XmlNamesRead* namesRead, UnreadNames unread)
{
    // Only a regular file, and never more than the cap: a pipe named like a preset would
    // block, and a link to a device would never end.
    const auto bytes = safefiles::readRegularFile (file, maxFileBytes);

    if (! bytes.has_value())
    {
        if (why != nullptr)
            *why = whyUnread (file);

        return nullptr;
    }

    return parseBytes (bytes->getData(), bytes->getSize(), why, namesRead, unread);
}

Refusal whyUnread (const juce::File& file)
{
    struct stat info {};
    bool found = false;

    {
        const FileCallScope call (file.getFullPathName().toRawUTF8());
        found = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    return ! found                                   ? Refusal::missing
         : ! S_ISREG (info.st_mode)                  ? Refusal::notRegularFile
         : (juce::int64) info.st_size > maxFileBytes ? Refusal::tooLarge
                                                     : Refusal::missing;
}

std::unique_ptr<juce::XmlElement> parseBytes (const void* bytes, size_t numBytes, Refusal* why, const XmlNamesRead* namesRead,
                                              UnreadNames unread)
{
    if ((juce::int64) numBytes > maxFileBytes)
    {
        if (why != nullptr)
            *why = Refusal::tooLarge;

        return nullptr;
    }

    // Checked as bytes before any string is made of them (see utf8::decodeFileText).
    return parseText (utf8::decodeFileText (bytes, numBytes), why, namesRead, unread);
}

// One pass over the markup's openings, on the UTF-8 bytes: a DTD or entity declaration
// anywhere, or a processing instruction after the XML declaration.
static bool hasDeclarationOrInstruction (const juce::String& text)
{
    const char* t = text.toRawUTF8();
    const auto* end = t + std::strlen (t);

    while (t < end && juce::CharacterFunctions::isWhitespace (*t))
        ++t;

    if (std::strncmp (t, "<?xml", 5) == 0)
    {
        const auto* closing = std::strstr (t, "?>");
        t = closing != nullptr ? closing + 2 : end;
    }

    while ((t = static_cast<const char*> (std::memchr (t, '<', (size_t) (end - t)))) != nullptr)
    {
        ++t;

        if (*t == '?')
            return true;

        if (*t == '!' && (juce::CharPointer_UTF8 (t).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("!DOCTYPE"), 8) == 0
                          || juce::CharPointer_UTF8 (t).compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("!ENTITY"), 7) == 0))
            return true;
    }

    return false;
}

Refusal checkSafeToParse (const juce::String& text)
{
    // Entities could pull in other files or expand without bound, and JUCE's parser never
    // returns from an instruction followed by text inside an element.
    if (hasDeclarationOrInstruction (text))
        return Refusal::notXml;

    // The parser (and the element's destructor) recurse once per level: a deep enough
    // nesting runs the stack out. Markup the scan cannot follow step for step proves no depth.
    if (! isNestedNoDeeperThan (text, maxNestingDepth))
        return Refusal::notXml;

    // The parser pools every attribute name: a flood of different ones takes it seconds.
    if (! hasAtMostDistinctAttributeNames (text, maxDistinctXmlAttributeNames))
        return Refusal::tooManyAttributeNames;

    // A broken reference makes the parser read past the text; many make it slow.
    return hasSafeReferences (text) ? Refusal::none : Refusal::notXml;
}

bool isSafeToParse (const juce::String& text)
{
    return checkSafeToParse (text) == Refusal::none;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, Refusal* why, const XmlNamesRead* namesRead,
                                             UnreadNames unread)
{
    const auto safety = checkSafeToParse (text);

    if (safety != Refusal::none)
    {
        if (why != nullptr)
            *why = safety;

        return nullptr;
    }

    // Parsed from text, so the parser has no file beside which to look for anything else.
    // Taking names out adds no markup, reference or name the checks above would refuse.
    juce::XmlDocument document (namesRead == nullptr              ? text
                                : unread == UnreadNames::removed ? namesRead->withUnreadAttributesRemoved (text)
                                                                 : namesRead->withUnreadNamesReplaced (text));
    auto root = document.getDocumentElement();

    if (root == nullptr && why != nullptr)
        *why = Refusal::notXml;

    return root;
}

juce::MemoryBlock textOf (const juce::XmlElement& root, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    root.writeTo (text, format);
    return withCharactersAsUtf8 (text.getData(), text.getDataSize());
}

Refusal checkReadableBytes (const juce::MemoryBlock& bytes)
{
    if ((juce::int64) bytes.getSize() > maxFileBytes)
        return Refusal::tooLarge;

    return checkSafeToParse (utf8::decodeFileText (bytes.getData(), bytes.getSize()));
}

bool write (const juce::XmlElement& root, const juce::File& file, int* error, Refusal* unreadable)
{
    if (error != nullptr)
        *error = 0;

    const auto text = textOf (root);

    // A file its reader would refuse is no save: the previous one stays.
    if (const auto why = checkReadableBytes (text); why != Refusal::none)
    {
        if (unreadable != nullptr)
            *unreadable = why;

        return false;
    }

    return safefiles::replaceWithData (file, text, error);
}

// Unicode's format characters (category Cf): invisible, yet they reorder or hide what is
// shown ("abc" U+202E "gnp.exe" shows as "abcexe.png").
static bool isFormatCharacter (juce::juce_wchar c)
{
    static constexpr juce::juce_wchar ranges[][2] = {
        { 0xad, 0xad }, { 0x600, 0x605 }, { 0x61c, 0x61c }, { 0x6dd, 0x6dd }, { 0x70f, 0x70f }, { 0x890, 0x891 },
        { 0x8e2, 0x8e2 }, { 0x180e, 0x180e }, { 0x200b, 0x200f }, { 0x202a, 0x202e }, { 0x2060, 0x2064 },
        { 0x2066, 0x206f }, { 0xfeff, 0xfeff }, { 0xfff9, 0xfffb }, { 0x110bd, 0x110bd }, { 0x110cd, 0x110cd },
        { 0x13430, 0x1343f }, { 0x1bca0, 0x1bca3 }, { 0x1d173, 0x1d17a }, { 0xe0001, 0xe0001 }, { 0xe0020, 0xe007f }
    };

    for (auto& range : ranges)
        if (c >= range[0] && c <= range[1])
            return true;

    return false;
}

int maxLegalNameBytes (const juce::String& extension)
{
    return maxFileNameBytes - safefiles::temporaryNameExtraBytes - (int) extension.getNumBytesAsUTF8();
}

juce::String makeLegalName (const juce::String& typed, const juce::String& extension)
{
    juce::String printable;

    for (auto c : typed.removeCharacters ("/\\\"#@,;:<>*^|?"))
    {
        // A lone surrogate (a paste's) is no character, and its bytes no UTF-8: every listing
        // would skip the file.
        if (c >= 0xd800 && c <= 0xdfff)
            c = 0xfffd;

        if (c >= 0x20 && c != 0x7f && ! isFormatCharacter (c))
            printable << juce::String::charToString (c);
    }

    auto name = printable.trim();

    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();

    // Trailing dots and blanks vanish on some file systems: "a." and "a" would clash. Cut by
    // bytes, not by characters (JUCE's createLegalFileName keeps 128 characters: 128 "€" are
    // 384 bytes), so that the hidden temporary of a save fits too; a cut may leave a blank or
    // a dot at the end again.
    name = name.trimCharactersAtEnd (". ");
    return utf8::truncateToBytes (name, (size_t) juce::jmax (0, maxLegalNameBytes (extension))).trimCharactersAtEnd (". ");
}

// The file system's limit for the folder, asked of the nearest folder that exists; the
// fallback when it does not say.
static long folderLimit (const juce::File& folder, int which, long fallback)
{
    for (auto f = folder; f.getFullPathName().isNotEmpty(); f = f.getParentDirectory())
    {
        if (f.isDirectory())
        {
            const auto limit = ::pathconf (f.getFullPathName().toRawUTF8(), which);
            return limit > 0 ? limit : fallback;
        }

        if (f == f.getParentDirectory())
            break;
    }

    return fallback;
}

NameRefusal checkNameFits (const juce::File& folder, const juce::String& legalName, const juce::String& extension, bool isBank)
{
    if (legalName.isEmpty())
        return NameRefusal::unusable;

    // What is written is the hidden temporary: it has the longer name and the longer path. A
    // bank no preset fits in is of no use.
    const auto fileBytes = (long) extension.getNumBytesAsUTF8() + safefiles::temporaryNameExtraBytes;
    const auto nameBytes = (long) legalName.getNumBytesAsUTF8() + (isBank ? 0 : fileBytes);
    const auto pathBytes = (long) folder.getFullPathName().getNumBytesAsUTF8() + 1 + nameBytes + (isBank ? 2 + fileBytes : 0);

    // A path's limit counts its closing NUL.
    if (nameBytes > folderLimit (folder, _PC_NAME_MAX, maxFileNameBytes) || pathBytes >= folderLimit (folder, _PC_PATH_MAX, PATH_MAX))
        return NameRefusal::tooLong;

    return NameRefusal::none;
}

bool cannotBeReached (const juce::File& folder)
{
    return folder != juce::File() && safefiles::resolveLinks (folder) == juce::File();
}

// "." and ".." resolved on the text itself: juce::File would assert on a path that climbs
// above the root, and such a path is exactly what outside input may hold.
static juce::String normaliseAbsolute (const juce::String& path)
{
    juce::StringArray kept;

    for (auto& part : juce::StringArray::fromTokens (path, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
        {
            if (! kept.isEmpty())
                kept.remove (kept.size() - 1);

            continue;
        }

        kept.add (part);
    }

    return "/" + kept.joinIntoString ("/");
}

juce::File fileFromAbsolutePath (const juce::String& path)
{
    auto p = path.replaceCharacter ('\\', '/');

    if (! p.startsWithChar ('/'))
        return {};

    return juce::File (normaliseAbsolute (p));
}

juce::File resolveBelow (const juce::File& root, const juce::String& relativePath)
{
    auto relative = relativePath.replaceCharacter ('\\', '/');

    if (root == juce::File() || relative.startsWithChar ('/'))
        return {};

    return juce::File (normaliseAbsolute (root.getFullPathName() + "/" + relative));
}

bool isInside (const juce::File& file, const juce::File& root)
{
    return root != juce::File() && file != juce::File() && file.isAChildOf (root);
}

juce::String pathBelow (const juce::File& file, const juce::File& root)
{
    if (! isInside (file, root))
        return {};

    const auto& rootPath = root.getFullPathName();
    const auto start = rootPath.length() + (rootPath.endsWithChar (juce::File::getSeparatorChar()) ? 0 : 1);
    return file.getFullPathName().substring (start).replaceCharacter ('\\', '/');
}

juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension)
{
    folderscan::Options options;
    options.wildcards = "*" + extension;
    juce::Array<juce::File> files;

    for (auto& entry : folderscan::scan (folder, options))
        if (! entry.isFolder)
            files.add (entry.file);

    NameCollation::sortFiles (files);
    return files;
}

juce::Array<folderscan::Entry> findFileEntries (const juce::File& folder, const juce::String& extension, bool lookAtFiles,
                                                std::vector<folderscan::FolderStamp>* enteredFolders)
{
    folderscan::Options options;
    options.wildcards = "*" + extension;
    options.lookAtFiles = lookAtFiles;
    options.enteredFolders = enteredFolders;
    // Files alone (the options' default): no folder among them.
    auto entries = folderscan::scan (folder, options);
    const auto order = NameCollation::sortedOrder (entries.size(), [&entries] (int i) -> const juce::String&
                                                   { return entries.getReference (i).file.getFullPathName(); });
    juce::Array<folderscan::Entry> sorted;
    sorted.ensureStorageAllocated (entries.size());

    for (auto i : order)
        sorted.add (std::move (entries.getReference (i)));

    return sorted;
}
}
