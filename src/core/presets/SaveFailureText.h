#pragma once

#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileOperations.h"

#include <juce_core/juce_core.h>

namespace corvel
{
/** Why a save failed for the disk, from the errno of its write, as one short sentence in the
    interface language: a full disk, a folder that cannot be written, a presets folder that is
    no folder. Empty for any other error (the caller's message then stands alone). The console
    tool and the save window say it alike. */
juce::String describeSaveFailure (int error);

/** Why a preset was not written (saved, or copied to the clipboard) because its own checks
    would refuse what was to be written, as one short sentence in the interface language:
    too large, or a text in it too long for the parser to read quickly. Empty for
    Refusal::none. */
juce::String describeUnreadableWrite (presetfile::Refusal why);

/** Why a save failed: describeUnreadableWrite when what was to be written would not load
    again, else describeSaveFailure of the write's errno. */
juce::String describeSaveFailure (int error, presetfile::Refusal unreadable);

/** Why the header's "Save" wrote nothing before it tried to write, as one short sentence in
    the interface language. Empty for UpdateRefusal::none. */
juce::String describeUpdateRefusal (PresetFileOperations::UpdateRefusal why);
}
