#pragma once

#include "core/presets/PresetFile.h"

namespace corvel
{
/** Why a typed preset or bank name was refused, as one short sentence in the interface
    language; empty for NameRefusal::none. The console tool and the save windows say it alike. */
juce::String describeNameRefusal (presetfile::NameRefusal refusal);
}
