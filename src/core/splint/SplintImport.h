#pragma once

#include "core/splint/SplintPresetConversion.h"
#include "core/state/XmlNamesRead.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvel
{
class PluginProcessor;
class PresetReadRules;

/** A Splint preset that could not be imported, as it was when the import tried it. */
struct SplintFailure
{
    /** Below the Splint folder, with "/" separators. */
    juce::String relativePath;
    /** Its modification time then, in milliseconds since 1970. */
    juce::int64 modified = 0;
};

/** What an import of Splint presets did. */
struct SplintImportResult
{
    int converted = 0;
    /** Splint presets that already had a counterpart: never overwritten. */
    int skipped = 0;
    /** Splint presets that could not be read, were no Splint preset or could not be written. */
    int failed = 0;
    /** Where the Splint presets are, for the message about failures. */
    juce::File splintFolder;
    /** Each failed preset, in the order they were tried. */
    std::vector<SplintFailure> failures;
    /** The presets converted, below the Splint folder. */
    juce::StringArray convertedPaths;
};

/**
    The import of the user's Splint presets into this product's user presets: where they come
    from, where their conversions go, and the walk over them.

    A Splint preset at some path below Splint's preset folder becomes a preset at the same
    path below ours. A preset of ours is never overwritten, and a Splint preset that cannot be
    converted leaves nothing behind, so that it is offered again. JUCE's parser meets only the
    names the conversion reads or writes and those a load of our presets reads (which the
    conversion carries over); the others never join its process-wide pool of names, and the
    converted preset leaves them out (see XmlNamesRead).

    Plain data: made on the message thread, then used on any one thread (the import worker's).
    Both folders are walked as presetfile::findFiles walks them: bounded, links followed but
    never into the system's folders nor back up, names that are not valid UTF-8 skipped.
*/
class SplintImport
{
public:
    /** The maker's earlier product, whose user presets are imported. */
    static constexpr const char* productName = "Splint";

    /** The processor's folders, conversion target and the names a load of its presets reads:
        Splint's user preset folder (created when missing) and the preset manager's user root.
        Message thread; the preset library must exist. */
    static SplintImport forProcessor (PluginProcessor& processor);

    /** ownNamesRead: the names a load of a preset in our folder reads, to which the import adds
        the conversion's own. */
    SplintImport (juce::File splintFolder, juce::File ownFolder, juce::String extension, SplintConversionTarget target,
                  XmlNamesRead ownNamesRead);

    /** The Splint presets (files, hidden ones skipped) that have no counterpart of the same
        relative path and name in our folder; all of them when our folder holds no file. Makes
        Splint's folder when it is missing. Off the message thread (it walks both folders). */
    juce::Array<juce::File> findCandidates() const;

    enum class Outcome { converted, skipped, failed };

    /** Converts one Splint preset (a file below the Splint folder) into our folder, at the
        same relative path, unless a counterpart exists there. Reads the file whole into
        memory (refused above the preset size cap), writes only a complete conversion, and
        on failure removes the bank folders it made for it. */
    Outcome importPreset (const juce::File& splintPreset) const;

    /** Converts every Splint preset, in the order of the folder walk. Calls progress (0 to 1)
        after each one and stops early when shouldStop returns true. Both run on the calling
        thread and may be empty. */
    SplintImportResult importAll (const std::function<bool()>& shouldStop,
                                  const std::function<void (double)>& progress) const;

    /** Converts the given Splint presets (files below the Splint folder), as importAll does. */
    SplintImportResult importPresets (const juce::Array<juce::File>& presets, const std::function<bool()>& shouldStop,
                                      const std::function<void (double)>& progress) const;

    /** The preset's path below the Splint folder, with "/" separators. */
    juce::String relativePathOf (const juce::File& splintPreset) const;

    /** Every Splint preset (files, hidden ones skipped), sorted by path. */
    juce::Array<juce::File> findSplintPresets() const;

    /** Where a Splint preset's conversion goes; an empty File when it would not lie below our
        folder. */
    juce::File getTarget (const juce::File& splintPreset) const;

    const juce::File& getSplintFolder() const noexcept { return splintFolder; }
    const juce::File& getOwnFolder() const noexcept { return ownFolder; }

private:
    SplintImport (juce::File splintFolder, juce::File ownFolder, juce::String extension, SplintConversionTarget target,
                  std::shared_ptr<const XmlNamesRead> namesRead);

    static std::shared_ptr<const XmlNamesRead> namesReadWith (const std::shared_ptr<const PresetReadRules>& rules);
    static std::shared_ptr<const XmlNamesRead> withConversionNames (XmlNamesRead ownNamesRead);

    /** The Splint preset's tree with only the names some reader reads, or null when it cannot
        be read or parsed. */
    std::unique_ptr<juce::XmlElement> parse (const juce::File& splintPreset) const;
    Outcome writeNewPreset (const juce::XmlElement& preset, const juce::File& target) const;

    juce::File splintFolder, ownFolder;
    juce::String extension;
    SplintConversionTarget target;
    // Shared by the copies a worker's jobs take; never changed once made.
    std::shared_ptr<const XmlNamesRead> namesRead;
};
}
