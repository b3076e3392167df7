#pragma once

#include "core/presets/PresetFile.h"

namespace corvel
{
/** Why a preset was not loaded or pasted, as one short sentence in the interface language;
    empty for Refusal::none. */
juce::String describePresetRefusal (presetfile::Refusal refusal);
}
