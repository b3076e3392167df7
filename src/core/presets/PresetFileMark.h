#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    Which preset file a sound came from: the file's path and the digest of the bytes it held
    when the sound was read from it or written to it (plainfiles::digestOf). A path alone names
    no preset: a file deleted, renamed by another program or replaced by another file at that
    path is no longer the one the sound came from, and only a file at the path with the same
    digest is.

    trailStep is where the instance's PresetFileTrail stood when the mark was made, so that what
    the instance did to its files since (renames, deletes, its own saves in place) can be
    followed; -1 when unknown (a mark read from a saved state).
*/
struct PresetFileMark
{
    juce::String path;
    // 0: not known (a state saved before digests were written names its preset by path).
    juce::uint64 digest = 0;
    juce::int64 trailStep = -1;

    bool namesAFile() const noexcept { return path.isNotEmpty(); }

    /** The same file as it was, wherever in the trail the marks were made. */
    bool isSameVersionAs (const PresetFileMark& other) const noexcept { return path == other.path && digest == other.digest; }
};
}
