#pragma once

#include <juce_core/juce_core.h>

namespace gallery
{
/** Points the plug-in's folders into a temporary folder while it lives, so that a sheet shows
    presets of its own whatever the user's folders hold, and writes or removes none of the
    user's: the samples (three factory presets in two banks and four user presets in three), or
    none. Made before the processor. */
class SamplePresetFolders
{
public:
    enum class Contents { samples, empty };

    explicit SamplePresetFolders (Contents contents = Contents::samples);
    ~SamplePresetFolders();

private:
    static void write (const juce::File& file, const juce::String& author, const juce::String& description);

    static constexpr const char* names[] = { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "SHARDEX_SYSTEM_DATA_DIR" };
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("shardex-gallery-presets", {}, false);
    juce::StringArray saved;

    JUCE_DECLARE_NON_COPYABLE (SamplePresetFolders)
};
}
