#pragma once

#include "core/presets/PresetFileMark.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
/**
    What a preset manager holds at one moment, whole: the pieces' state, the current preset
    with its dirty flag, author and description, and the state the preset had when it was last
    clean (what the dirty flag is measured against). An undo step keeps one from before it and,
    where it cannot redo by repeating itself, one from after: putting one back brings back the
    sound and the dirty marker exactly, without reading any file again, and the name once its
    file is found there as it was.
*/
struct PresetSnapshot
{
    juce::XmlElement state { "state" };
    /** The preset in use then (or the one a step then named and had not looked at yet). */
    PresetFileMark preset;
    bool dirty = false;
    juce::String author, description;
    std::shared_ptr<const juce::XmlElement> cleanState;
};
}
