#pragma once

#include "core/presets/PresetFileMark.h"

#include <vector>

namespace corvel
{
/**
    What one instance did to preset files while it lives, in order: renames, deletes and its own
    saves in place. A mark made before some of them is followed through them to where its file
    is now by the instance's own doings; whether that file is still there, as it was, is for a
    look at the disk to tell (the trail never looks).

    Memory only; its owner keeps it under the processor's state lock.
*/
class PresetFileTrail
{
public:
    /** Where the trail stands now: a mark made now gets this step. */
    juce::int64 position() const noexcept { return (juce::int64) events.size(); }

    void renamed (const juce::String& from, const juce::String& to);
    void deleted (const juce::String& path);
    /** The file at the path, holding the bytes of digest before, was written over by this
        instance with the bytes of digest after. */
    void savedInPlace (const juce::String& path, juce::uint64 before, juce::uint64 after);

    /** The mark followed through what happened since its step (from the start for a mark of
        unknown step): its file's path and digest now, or no path once it was deleted. The
        result's step is the trail's position. */
    PresetFileMark follow (const PresetFileMark& mark) const;

    /** The marks a look at the disk should try for the mark, in order: the mark followed, and
        for a mark of unknown step (read from a saved state, which may have been written at any
        step) first the mark as it is. */
    std::vector<PresetFileMark> candidatesFor (const PresetFileMark& mark) const;

private:
    struct Event
    {
        enum class Kind { renamed, deleted, savedInPlace } kind;
        juce::String path, to;
        juce::uint64 before = 0, after = 0;
    };

    std::vector<Event> events;
};
}
