#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
/**
    What a preset manager holds at one moment, whole: the pieces' state, the current preset
    with its dirty flag, author and description, and the state the preset had when it was last
    clean (what the dirty flag is measured against). An undo step keeps one from before it and,
    where it cannot redo by repeating itself, one from after: putting one back brings back the
    sound, the name and the dirty marker exactly, without reading any file again.
*/
struct PresetSnapshot
{
    juce::XmlElement state { "state" };
    juce::String file;
    bool dirty = false;
    juce::String author, description;
    std::shared_ptr<const juce::XmlElement> cleanState;
};
}
