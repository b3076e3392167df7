#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
class PresetRoots;

/** Why PresetFileOperations::renamePreset refused to rename the preset to the typed name, as one short sentence in
    the interface language: the name's fault as the save windows say it, another preset of that
    name, or the preset gone; empty for a name that is the old one. Message thread. */
juce::String describeRenameRefusal (const PresetRoots& roots, const juce::File& file, const juce::String& typedName);
}
