#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/** Why a save failed for the disk, from the errno of its write, as one short sentence in the
    interface language: a full disk, a folder that cannot be written, a presets folder that is
    no folder. Empty for any other error (the caller's message then stands alone). The console
    tool and the save window say it alike. */
juce::String describeSaveFailure (int error);
}
