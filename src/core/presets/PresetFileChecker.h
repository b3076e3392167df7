#pragma once

#include "core/presets/PresetFile.h"
#include "core/presets/PresetReadRules.h"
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

    The reading itself is the rules' (PresetReadRules), taken anew whenever a piece is
    registered (piecesChanged); a load asks the live pieces besides whether they accept their
    elements.
*/
class PresetFileChecker
{
public:
    /** stateRootTag is the tag a preset's root carries (PluginProcessor::getStateRootTag). */
    PresetFileChecker (const juce::String& stateRootTag, const PresetRoots& roots,
                       const juce::Array<juce::WeakReference<PresetStateManager>>& pieces);

    /** The roots whose files it reads: a file's summary is kept per roots (see presetsummaries). */
    const PresetRoots& getRoots() const noexcept { return roots; }

    /** The reading as the pieces registered now make it: a reader on another thread keeps
        it for as long as it reads. Any thread. */
    std::shared_ptr<const PresetReadRules> getRules() const;

    /** Takes the rules anew from the pieces: the owner calls it after registering one, on the
        thread that builds the instance. */
    void piecesChanged();

    using CheckedPreset = PresetReadRules::CheckedPreset;

    /** Reads and checks a preset file wherever it lies, as isValidPresetFile does (a regular,
        visible file within the size cap, safe to parse, under the state root tag, holding
        something a piece reads), saying why it was refused. */
    CheckedPreset checkPresetFile (const juce::File& file) const { return getRules()->checkFile (file); }

    /** What checkPresetFile makes of a file's bytes once it has read them (parsed as a file is,
        under the state root tag, holding something a piece reads, or a preset by its
        extension): for a preset before it is written, which must load again. */
    CheckedPreset checkPresetBytes (const juce::MemoryBlock& bytes, const juce::File& file) const
    {
        return getRules()->checkBytes (bytes, file);
    }

    /** readValidPresetText, saying why a text was refused. */
    CheckedPreset checkPresetText (const juce::String& text) const;

    /** What a load asks of a checked preset's root beyond checkPresetFile: none when some piece
        finds its element in it and none refuses its own, nothingReadable when no piece finds
        one, damaged when a piece refuses its element. */
    presetfile::Refusal checkPieces (const juce::XmlElement& root) const;

    bool isValidPresetFile (const juce::File& file) const { return checkPresetFile (file).root != nullptr; }
    /** The parsed root of a whole state given as text from outside (the clipboard), or null:
        no longer than a preset file may be, safe to parse, under the state root tag, holding an
        element of every registered piece (a missing one would fall back to its default) and
        none that its piece refuses. */
    std::unique_ptr<juce::XmlElement> readValidPresetText (const juce::String& text) const;

    juce::String readDescription (const juce::XmlElement& root) const { return getRules()->readDescription (root); }
    juce::String readAuthor (const juce::XmlElement& root) const { return getRules()->readAuthor (root); }

    /** What the preset lists show of a file (see PresetReadRules::readSummary). */
    PresetSummary readPresetSummary (const juce::File& file) const { return getRules()->readSummary (file); }

    /** The first registered piece, or null when it is gone. */
    PresetStateManager* getFirstPiece() const { return pieces.isEmpty() ? nullptr : pieces.getFirst().get(); }

    /** Adds the names a load of a preset reads: the root's tag, author and description, the
        pieces' tags and what they read below them (see PresetStateManager::addNamesRead), the
        typed pieces' "type", and the element saying which preset a state had. The others never
        reach JUCE's parser. */
    void addNamesRead (XmlNamesRead& names) const;

private:
    std::shared_ptr<const PresetReadRules> makeRules() const;
    bool piecesAccept (const juce::XmlElement& root) const;

    const juce::String stateRootTag;
    const PresetRoots& roots;
    const juce::Array<juce::WeakReference<PresetStateManager>>& pieces;

    mutable juce::CriticalSection rulesLock;
    std::shared_ptr<const PresetReadRules> rules;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileChecker)
};
}
