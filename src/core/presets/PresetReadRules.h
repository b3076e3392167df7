#pragma once

#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaryCache.h"
#include "core/state/XmlNamesRead.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace corvel
{
/**
    How one family's preset files are read and judged, fixed at the time it was taken: the
    state's root tag, the files' extension, the registered pieces' tags and types, and the
    names their readers read (no other name reaches JUCE's parser).

    A value of its own, held by shared pointer: a reader on another thread keeps it for as long
    as it reads, and never reaches a piece, which its instance may be building or freeing
    meanwhile. What it says of a file is what the checker says with the same pieces registered
    (PresetFileChecker takes its reading from here). Any thread.
*/
class PresetReadRules
{
public:
    /** What a piece is known by in a document (see PresetStateManager::isStateFor). */
    struct Piece
    {
        juce::String id, type;
    };

    PresetReadRules (juce::String stateRootTag, juce::String extension, std::vector<Piece> pieces, XmlNamesRead namesRead);

    /** A preset checked on its way in: its parsed root, or null and why it was refused. */
    struct CheckedPreset
    {
        std::unique_ptr<juce::XmlElement> root;
        presetfile::Refusal refusal = presetfile::Refusal::none;
    };

    /** Reads and checks a preset file wherever it lies: a regular, visible file within the
        size cap, safe to parse, under the state root tag, and, unless it has the extension,
        holding some piece's element. */
    CheckedPreset checkFile (const juce::File& file) const;

    /** What checkFile makes of a file's bytes once it has read them. */
    CheckedPreset checkBytes (const juce::MemoryBlock& bytes, const juce::File& file) const;

    /** The root of XML text from outside parsed as checkFile parses, or null and why. */
    CheckedPreset parseText (const juce::String& text) const;

    /** What the preset lists show of a file: whether checkFile passes it and some piece finds
        its element in it, with the author and description its root gives. The file is read
        once; a plain preset (see scanPlainXml) holding the first piece's element is judged in
        one quick pass over its bytes, any other file as checkFile judges it. */
    PresetSummary readSummary (const juce::File& file) const;

    /** Some piece finds its element in the root. */
    bool anyPieceFindsItsElement (const juce::XmlElement& root) const;
    /** The first piece finds its element in the root. */
    bool firstPieceFindsItsElement (const juce::XmlElement& root) const;

    /** The root's own attribute when not empty, else that of the first piece's element. */
    juce::String readAuthor (const juce::XmlElement& root) const { return readRootOrFirstPieceAttribute (root, "author"); }
    juce::String readDescription (const juce::XmlElement& root) const { return readRootOrFirstPieceAttribute (root, "description"); }

    const juce::String& getExtension() const noexcept { return extension; }
    const XmlNamesRead& getNamesRead() const noexcept { return namesRead; }
    int getNumPieces() const noexcept { return (int) pieces.size(); }

    /** Equal for rules that judge every file alike: the key of the summaries kept. */
    const juce::String& getKey() const noexcept { return key; }

private:
    CheckedPreset checkRoot (std::unique_ptr<juce::XmlElement> root, const juce::File& file) const;
    juce::String readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const;

    const juce::String stateRootTag, extension;
    const std::vector<Piece> pieces;
    const XmlNamesRead namesRead;
    const juce::String key;

    JUCE_DECLARE_NON_COPYABLE (PresetReadRules)
};
}
