#pragma once

#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaryCache.h"
#include "core/state/PresetStateManager.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
class PresetRoots;

/**
    The checked reading of presets: a file or a text is read within its size cap, parsed
    through the depth-bounded gate, and taken only under the state root tag with something
    the pieces read, saying why it was refused otherwise. Reads nothing twice and changes
    nothing: any thread but the audio thread.
*/
class PresetFileChecker
{
public:
    /** stateRootTag is the tag a preset's root carries (PluginProcessor::getStateRootTag). */
    PresetFileChecker (const juce::String& stateRootTag, const PresetRoots& roots,
                       const juce::Array<juce::WeakReference<PresetStateManager>>& pieces);

    /** The roots whose files it reads: a file's summary is kept per roots (see presetsummaries). */
    const PresetRoots& getRoots() const noexcept { return roots; }

    /** A preset checked on its way in: its parsed root, or null and why it was refused. */
    struct CheckedPreset
    {
        std::unique_ptr<juce::XmlElement> root;
        presetfile::Refusal refusal = presetfile::Refusal::none;
    };

    /** Reads and checks a preset file wherever it lies, as isValidPresetFile does (a regular,
        visible file within the size cap, safe to parse, under the state root tag, holding
        something a piece reads), saying why it was refused. */
    CheckedPreset checkPresetFile (const juce::File& file) const;

    /** What checkPresetFile makes of a file's bytes once it has read them (parsed as a file is,
        under the state root tag, holding something a piece reads, or a preset by its
        extension): for a preset before it is written, which must load again. */
    CheckedPreset checkPresetBytes (const juce::MemoryBlock& bytes, const juce::File& file) const;

    /** readValidPresetText, saying why a text was refused. */
    CheckedPreset checkPresetText (const juce::String& text) const;

    /** What a load asks of a checked preset's root beyond checkPresetFile: none when some piece
        finds its element in it and none refuses its own, nothingReadable when no piece finds
        one, damaged when a piece refuses its element. */
    presetfile::Refusal checkPieces (const juce::XmlElement& root) const;

    bool isValidPresetFile (const juce::File& file) const;
    /** The parsed root of a file that passes isValidPresetFile, or null: the file is read once. */
    std::unique_ptr<juce::XmlElement> readValidPresetFile (const juce::File& file) const;
    /** The parsed root of a whole state given as text from outside (the clipboard), or null:
        no longer than a preset file may be, safe to parse, under the state root tag, holding an
        element of every registered piece (a missing one would fall back to its default) and
        none that its piece refuses. */
    std::unique_ptr<juce::XmlElement> readValidPresetText (const juce::String& text) const;
    /** The parsed root of a file that may be applied (a valid preset inside the roots whose
        pieces accept their elements), or null. */
    std::unique_ptr<juce::XmlElement> readLoadablePreset (const juce::File& file) const;

    juce::String readDescription (const juce::XmlElement& root) const;
    juce::String readAuthor (const juce::XmlElement& root) const;

    /** What the preset lists show of a file: whether isValidPresetFile passes it and some
        piece finds its element in it (a file a load would take, as far as that tells: whether
        a piece refuses its element only the load finds), with the author and description its
        root gives. A plain preset (see scanPlainXml) holding the first piece's element is read
        in one quick pass over its bytes, any other file through checkPresetFile. */
    PresetSummary readPresetSummary (const juce::File& file) const;

    /** The first registered piece, or null when it is gone. */
    PresetStateManager* getFirstPiece() const { return pieces.isEmpty() ? nullptr : pieces.getFirst().get(); }

    /** Adds the names a load of a preset reads: the root's tag, author and description, the
        pieces' tags and what they read below them (see PresetStateManager::addNamesRead), the
        typed pieces' "type", and the element saying which preset a state had. The others never
        reach JUCE's parser. */
    void addNamesRead (XmlNamesRead& names) const;

private:
    XmlNamesRead namesRead() const;
    /** checkPresetFile's verdict on a file's parsed root. */
    CheckedPreset checkRoot (std::unique_ptr<juce::XmlElement> root, const juce::File& file) const;
    bool piecesAccept (const juce::XmlElement& root) const;
    /** The root's own attribute when not empty, else that of the first piece's element. */
    juce::String readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const;

    const juce::String stateRootTag;
    const PresetRoots& roots;
    const juce::Array<juce::WeakReference<PresetStateManager>>& pieces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileChecker)
};
}
