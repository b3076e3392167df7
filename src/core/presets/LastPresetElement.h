#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace corvel
{
class PresetRoots;
class PresetStateManager;

/**
    Where a saved state says its preset is: the "lastPreset" element a state holds (the root's
    name, the path below it, whether the preset was changed and the digest of the file's bytes
    then), and the older per-piece element with a path of its own. A path that leads out of its root names no preset. Changes nothing:
    any thread but the audio thread.
*/
class LastPresetElement
{
public:
    explicit LastPresetElement (const PresetRoots& roots);

    /** Appends "lastPreset" for the file to the parent, when the file lies below a root; the
        digest when it is known (not 0). */
    void append (juce::XmlElement& parent, const juce::File& file, bool dirty, juce::uint64 digest) const;

    /** The preset the state names: unset when it names none (then the state alone applies), an
        empty File for one that is no preset of these roots. ownLastPreset chooses the
        "lastPreset" element (unset = the state's first, null = none); the older element of the
        first piece, without a path, names currentFile. savedDirty is set to the flag the state
        saved with it, savedDigest to the digest it saved (0 when it has none). */
    std::optional<juce::File> findTarget (const juce::XmlElement& element, std::optional<const juce::XmlElement*> ownLastPreset,
                                          const PresetStateManager* firstPiece, const juce::String& currentFile,
                                          bool& savedDirty, juce::uint64& savedDigest) const;

private:
    juce::File resolveLegacyPath (const juce::String& path) const;

    const PresetRoots& roots;

    JUCE_DECLARE_NON_COPYABLE (LastPresetElement)
};
}
