#pragma once

#include "core/platform/SettingsFileFormat.h"

#include <juce_core/juce_core.h>

#include <map>

namespace corvel
{
/**
    Judges a change of a settings file's values by the file it would write: the change is taken
    when that file stays within settingsformat::maxFileBytes and settingsformat::maxKeys and every
    entry the change writes reads back alone; otherwise the values go back to the ones last taken,
    with a line in the log per key the change touched.

    The bytes each entry takes written are kept, so a change costs the entries it touches, never
    the whole file: a setting written as a window is dragged must not lay out a megabyte each
    time. What only the whole file shows (the attribute names all its entries name together) is
    left to the writer's own check before it writes (see settingsformat::readsBack).
    Not thread-safe: its owner's lock guards it.
*/
class SettingsChangeCheck
{
public:
    SettingsChangeCheck (const juce::File& file, settingsformat::Decoding decoding);

    /** Takes the values as they are, unjudged: the file's as read, or as merged and written. */
    void takeIn (const juce::StringPairArray& values);

    /** Judges the values, changed since the ones last taken: true when the change is taken;
        false when it is refused, the values then put back as they were. */
    bool judge (juce::StringPairArray& values);

    /** The keys whose values differ between the two: changed, added or removed. */
    static juce::StringArray keysChanged (const juce::StringPairArray& from, const juce::StringPairArray& to);

private:
    void take (const juce::StringPairArray& values, const juce::StringArray& changed, const std::map<juce::String, juce::int64>& bytesOfChanged);

    const juce::File file; // named in the log
    const settingsformat::Decoding decoding;
    juce::StringPairArray taken;
    std::map<juce::String, juce::int64> entryBytes; // by key, as spelled in taken
    juce::int64 writtenBytes; // of the file with the values taken (with one entry or more)
};
}
