#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    A settings file's bytes and the values they hold, both ways, under one limit.

    The layout is juce::PropertiesFile's XML: a VALUE child of PROPERTIES per key, with its value
    in "val" or, when the value is XML, as a child element. The writer's text is not the text it
    was given: an XML value is laid out over lines (wrapped at 60 characters, indented by depth)
    and every quote, '<' or line end in a "val" is a reference, so a file a writer of its own
    kept on one line comes back larger. The limit is therefore measured on the bytes written,
    and the reader refuses what the writer never makes.
*/
namespace corvel::settingsformat
{
/** The most bytes a settings file holds, read or written (ours are a few kilobytes). */
inline constexpr juce::int64 maxFileBytes = 1024 * 1024;

/** More keys than this make a damaged file (we write a few dozen). */
inline constexpr int maxKeys = 1000;

/** How a file's bytes become text. */
enum class Decoding
{
    /** UTF-8 when strictly valid, else each byte read as Windows-1252 (utf8::decodeFileText). */
    anyBytes,
    /** Strictly valid UTF-8 only (a byte-order mark skipped): for a file only JUCE's writer,
        which writes nothing else, ever made (the Standalone's window settings). */
    strictUtf8
};

/** The bytes written for the values: the layout above, as presetfile::textOf writes it. An XML
    value becomes a child only when the guarded parser takes it and the file, two levels above
    it, stays within the parser's depth; any other value is written as text. */
juce::MemoryBlock bytesOf (const juce::StringPairArray& values);

/** The values held by exactly these bytes, or nothing when they are refused: more than
    maxFileBytes, text the decoding refuses, text the guarded parser refuses or that is no
    PROPERTIES, more than maxKeys keys, or a value that is XML the guarded parser would refuse
    (every reader of an XML value hands it to JUCE's parser again). */
std::optional<juce::StringPairArray> valuesOf (const juce::MemoryBlock& bytes, bool ignoreCaseOfKeys, Decoding decoding);

/** True when bytes that bytesOf wrote are read again (valuesOf takes them): what every change
    of the values and every write must keep true. */
bool readsBack (const juce::MemoryBlock& written, Decoding decoding);

/** The bytes of a file around its entries. A file of one entry or more takes exactly these and
    the bytes of each entry, which are those of bytesOf for that entry alone less these: the
    writer lays every entry out on lines of its own, whatever the others hold. */
juce::int64 frameBytes();

/** The bytes one entry takes in a file (see frameBytes). */
juce::int64 entryBytes (const juce::String& key, const juce::String& value);

/** The values with the widest dropped (the ones whose entries take the most bytes written)
    until their file is within maxFileBytes, their keys added to dropped: for values read from
    a file that its own writer kept narrower than ours writes it. The values themselves when
    they fit. */
juce::StringPairArray withinLimit (const juce::StringPairArray& values, juce::StringArray& dropped);
}
