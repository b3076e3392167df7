#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    What a settings file's bytes hold. The layout is juce::PropertiesFile's XML: a VALUE child of
    PROPERTIES per key, with its value in "val" or, when the value is XML, as a child element.
*/
namespace corvel::settingsformat
{
/** Larger files are no settings of ours (they are a few kilobytes). */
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

/** The values held by exactly these bytes, or nothing when they are refused: more than
    maxFileBytes, text the decoding refuses, text the guarded parser refuses or that is no
    PROPERTIES, more than maxKeys keys, or a value that is XML the guarded parser would refuse
    (every reader of an XML value hands it to JUCE's parser again). */
std::optional<juce::StringPairArray> valuesOf (const juce::MemoryBlock& bytes, bool ignoreCaseOfKeys, Decoding decoding);
}
