/*
 * Keeps renames, deletes and in-place saves as an append-only list and replays them to carry a
 * mark forward. follow applies, in order from the mark's step, each event on the path the mark
 * names at that point. candidatesFor puts the unfollowed mark first when its step is unknown. For
 * example, {"a", d1, step 0} after "renamed a→b" and "b saved d1→d2" follows to {"b", d2, 2}.
 */
#include "core/presets/PresetFileTrail.h"

namespace corvel
{
void PresetFileTrail::renamed (const juce::String& from, const juce::String& to)
{
    events.push_back ({ Event::Kind::renamed, from, to });
}

void PresetFileTrail::deleted (const juce::String& path)
{
    events.push_back ({ Event::Kind::deleted, path, {} });
}

void PresetFileTrail::savedInPlace (const juce::String& path, juce::uint64 before, juce::uint64 after)
{
    events.push_back ({ Event::Kind::savedInPlace, path, {}, before, after });
}

PresetFileMark PresetFileTrail::follow (const PresetFileMark& mark) const
{
    auto followed = mark;
    followed.trailStep = position();

    // A negative step starts from the first event. The loop stops once a delete leaves no file
    // named.
    for (auto i = (size_t) juce::jmax ((juce::int64) 0, mark.trailStep); i < events.size() && followed.namesAFile(); ++i)
    {
        const auto& event = events[i];

        if (event.path != followed.path)
            continue;

        switch (event.kind)
        {
            case Event::Kind::renamed:
                followed.path = event.to;
                break;
            case Event::Kind::deleted:
                // Path cleared and digest 0, stamped with the current position.
                followed = { {}, 0, position() };
                break;
            case Event::Kind::savedInPlace:
                // Only the version that was written over: a file put there since is another.
                if (followed.digest == event.before)
                    followed.digest = event.after;
                break;
        }
    }

    return followed;
}

std::vector<PresetFileMark> PresetFileTrail::candidatesFor (const PresetFileMark& mark) const
{
    std::vector<PresetFileMark> candidates;

    if (! mark.namesAFile())
        return candidates;

    // An unknown step: the mark as it stands is tried first, stamped with the current position.
    if (mark.trailStep < 0)
        candidates.push_back ({ mark.path, mark.digest, position() });

    const auto followed = follow (mark);

    // Skipped when it matches the first candidate, so the same version is never tried twice.
    if (followed.namesAFile() && (candidates.empty() || ! candidates.front().isSameVersionAs (followed)))
        candidates.push_back (followed);

    return candidates;
}
}
