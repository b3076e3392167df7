#pragma once

#include "core/platform/FolderScan.h"
#include "core/state/XmlNesting.h"

#include <juce_core/juce_core.h>

namespace corvel
{
class XmlNamesRead;
}

namespace corvel::presetfile
{
/** Larger files are no presets (a preset with a wavetable is a few tens of kilobytes);
    refusing them keeps a stray file from being read whole into memory. */
inline constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

/** Why a preset (a file, or text from the clipboard) was refused. */
enum class Refusal
{
    none,
    /** Nothing is there. */
    missing,
    /** A folder, a pipe, a device or a socket. */
    notRegularFile,
    hidden,
    /** More than maxFileBytes. */
    tooLarge,
    /** Text that is not valid UTF-8 (files are read as Windows-1252 then; other text is not). */
    notText,
    /** Not well-formed XML, or refused by isSafeToParse for a reason below. */
    notXml,
    /** Names more different attributes than maxDistinctXmlAttributeNames (see isSafeToParse). */
    tooManyAttributeNames,
    /** Its root is not the state root tag. */
    wrongRoot,
    /** No piece of the manager finds its element in it. */
    nothingReadable,
    /** Text that lacks an element of some piece: a part of a state is no state. */
    incomplete,
    /** A piece refuses its element. */
    damaged
};

/** Hidden: the name starts with a dot, or the system says so. */
bool isHidden (const juce::File& file);

/** What a parse with names read makes of the names no reader reads: each one placeholder
    (XmlNamesRead::withUnreadNamesReplaced), or, for a tree written out again, the attributes
    gone (XmlNamesRead::withUnreadAttributesRemoved). */
enum class UnreadNames
{
    replaced,
    removed
};

/** Parses a preset file. Null when it is no regular file (a pipe, a device), holds more than
    maxFileBytes, cannot be read, or its text is refused by parseText; why, when asked, is then
    set to notRegularFile, tooLarge, missing, or as parseText sets it. namesRead and unread as
    parseText takes them. */
std::unique_ptr<juce::XmlElement> parse (const juce::File& file, Refusal* why = nullptr,
                                         const XmlNamesRead* namesRead = nullptr,
                                         UnreadNames unread = UnreadNames::replaced);

/** Why a file that safefiles::readRegularFile could not read was not read, as parse tells it:
    missing (nothing there, or unreadable), notRegularFile or tooLarge. One look at the file. */
Refusal whyUnread (const juce::File& file);

/** Parses the bytes of a file as parse does once it has read them: tooLarge past
    maxFileBytes, else decoded as a file's text (see utf8::decodeFileText) and given to
    parseText. */
std::unique_ptr<juce::XmlElement> parseBytes (const void* bytes, size_t numBytes, Refusal* why = nullptr,
                                              const XmlNamesRead* namesRead = nullptr,
                                              UnreadNames unread = UnreadNames::replaced);

/** Deeper nesting than this is refused (ours is a handful of levels). */
inline constexpr int maxNestingDepth = maxXmlDepth;

/** True when JUCE's parser may be given the text: it declares no DTD (entities could pull in
    other files or expand without bound), is proven to nest no deeper than maxNestingDepth (the
    parser recurses per level; markup it reads in ways of its own proves nothing, see
    isNestedNoDeeperThan), names no more different attributes than the parser takes quickly (see
    hasAtMostDistinctAttributeNames), holds only references the parser reads correctly and
    quickly (see hasSafeReferences), and no processing instruction after the XML declaration
    (JUCE's parser never returns from one followed by text inside an element). Our files and
    states hold none of these. */
bool isSafeToParse (const juce::String& text);

/** isSafeToParse, saying why: none when the text is safe, tooManyAttributeNames, or notXml for
    the other reasons. */
Refusal checkSafeToParse (const juce::String& text);

/** Parses XML text from outside (a file, a host's state, a settings value). Null when it is
    not XML or isSafeToParse refuses it; why, when asked, is then set to checkSafeToParse's
    reason, or notXml. With namesRead, the attribute names and tags none of its readers reads
    reach the parser as one placeholder (see XmlNamesRead::withUnreadNamesReplaced), or their
    attributes not at all (unread removed), so they never join the parser's process-wide pool of
    names. */
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, Refusal* why = nullptr,
                                             const XmlNamesRead* namesRead = nullptr,
                                             UnreadNames unread = UnreadNames::replaced);

/** The element as JUCE writes it in that form, with every character beyond ASCII as UTF-8
    rather than a reference, and a lone surrogate as U+FFFD (see withCharactersAsUtf8): what
    every writer of ours stores. */
juce::MemoryBlock textOf (const juce::XmlElement& root, const juce::XmlElement::TextFormat& format = {});

/** Why parseBytes would refuse those bytes before parsing them (too large, or refused by
    checkSafeToParse), or none. For text we wrote, which JUCE's parser reads once the checks let
    it: a cheap look whether what a writer made reads back. */
Refusal checkReadableBytes (const juce::MemoryBlock& bytes);

/** Writes the element in the default text form (XML declaration, "\r\n", lines wrapped at
    60; see textOf), through safefiles::replaceWithData: a failed write leaves the previous file
    as it was, and error, when given, says why as replaceWithData does. A text that would not
    read back (see checkReadableBytes) is not written: false, error 0, and unreadable, when
    given, says why. */
bool write (const juce::XmlElement& root, const juce::File& file, int* error = nullptr, Refusal* unreadable = nullptr);

/** Why a typed preset or bank name names no file. */
enum class NameRefusal
{
    none,
    /** Nothing usable is left once the name is made legal (empty, blanks, "/", ".", ".."). */
    unusable,
    /** The entry, or the hidden temporary a save writes first, would pass the file system's
        limit on a name or on a path (a bank deep down, a file system with short names). */
    tooLong,
    /** The bank is a link that leads outside the user folder: read, never written. */
    readOnlyBank,
    /** The bank, or the presets folder it lies in, cannot be reached: a link on its way leads
        round in a loop (see cannotBeReached). */
    unreachableFolder
};

/** The longest name of one entry that Linux's file systems take (NAME_MAX), in bytes. */
inline constexpr int maxFileNameBytes = 255;

/** The longest legal name for files with that extension, in UTF-8 bytes: such a file's name and
    that of the hidden temporary safefiles::replaceWithData writes first both fit within
    maxFileNameBytes. Bank names take the cap of the presets they hold. */
int maxLegalNameBytes (const juce::String& extension);

/** A typed preset or bank name made into one legal file name: path separators, the
    characters file systems refuse, control characters and Unicode's format characters
    (bidirectional overrides, zero-width ones) are removed, a lone surrogate becomes U+FFFD
    (the replacement character), blanks are trimmed, and leading dots dropped (no "..", no
    hidden file); a longer name is cut to maxLegalNameBytes (extension) between two characters
    as shown (see utf8::truncateToBytes). Empty when nothing usable is left. */
juce::String makeLegalName (const juce::String& typed, const juce::String& extension);

/** Whether an entry of that legal name may be made in the folder: a file with the extension
    (written through its hidden temporary), or, asked for a bank, a folder in which such a file
    of a one-character name still fits. tooLong when a name passes the limit of the folder's
    file system or a path its limit on paths; unusable for an empty name. The folder need not
    exist yet. */
NameRefusal checkNameFits (const juce::File& folder, const juce::String& legalName, const juce::String& extension,
                           bool isBank = false);

/** True when the folder's path cannot be followed to its end: a link on it leads round in a
    loop, or through more links than are followed. Nothing can be read or made there. */
bool cannotBeReached (const juce::File& folder);

/** A File for an absolute path from outside (a state, the settings file), with "." and ".."
    resolved and "\" taken as a separator. An empty File for a relative or empty path. */
juce::File fileFromAbsolutePath (const juce::String& path);

/** root + relative path, resolved as above. An empty File when the root is empty or the
    relative path is absolute. The result may lie outside the root: test it with isInside. */
juce::File resolveBelow (const juce::File& root, const juce::String& relativePath);

/** True when the file lies below the root (not the root itself). */
bool isInside (const juce::File& file, const juce::File& root);

/** The file's path below the root, "/" between its parts, from the two paths alone (where
    juce::File::getRelativePathFrom looks at the disk for whether the root is a file); empty
    when the file is not inside the root. resolveBelow (root, pathBelow (file, root)) is the
    file. */
juce::String pathBelow (const juce::File& file, const juce::File& root);

/** Regular files below the folder, sub-folders included, hidden ones skipped, that match
    "*" + extension, sorted by path as names are (NameCollation: folder by folder, numbers by
    value, case aside, accented letters among their plain ones).
    The walk is folderscan's: bounded, links followed but never into the system's folders nor
    back up, names that are not valid UTF-8 skipped. */
juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension);

/** findFiles' walk and order, as the walk's entries: each with its path with every link
    resolved (folderscan::Entry::realFile), which costs a look-up per link found, not per file.
    lookAtFiles false lists the files by the folders' listings alone, with no look at each
    file (see folderscan::Options::lookAtFiles): the entries then carry no size or times.
    enteredFolders, when given, gets every folder the walk entered (folderscan::Options). */
juce::Array<folderscan::Entry> findFileEntries (const juce::File& folder, const juce::String& extension, bool lookAtFiles = true,
                                                std::vector<folderscan::FolderStamp>* enteredFolders = nullptr);
}
