/*
 * Keeps its own copy of one preset family's current file, dirty flag and user-ownership, updated
 * from the current preset's and the file operations' events. The constructor subscribes to five
 * events and keeps the subscriptions, so they end with the follower. Each handler first updates
 * the copy, then calls the callback once, saying whether the current file or its flag actually
 * changed.
 */
#include "core/presets/CurrentPresetFollower.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetFileOperations.h"
#include "core/presets/PresetRoots.h"

namespace corvel
{
CurrentPresetFollower::CurrentPresetFollower (const PresetRoots& r, CurrentPreset& current, PresetFileOperations& operations,
                                              Callback callback)
    : roots (r), onEvent (std::move (callback))
{
    auto& s = subscriptions;
    // A save touches no state here and always reports no change.
    s.push_back (operations.presetSaved.subscribeOnMessageThread ([this] (auto&&...) { onEvent (Event::saved, false); }));
    s.push_back (current.presetLoaded.subscribeOnMessageThread ([this] (const juce::File& f, auto&&) { loaded (f); }));
    s.push_back (operations.presetRenamed.subscribeOnMessageThread ([this] (const juce::File& from, const juce::File& to) { renamed (from, to); }));
    s.push_back (operations.presetDeleted.subscribeOnMessageThread ([this] (const juce::File& f, auto&&) { deleted (f); }));
    s.push_back (current.getDirtyTracker().presetDirtyChanged.subscribeOnMessageThread ([this] (const juce::File& f, bool d) { dirtyChanged (f, d); }));
}

void CurrentPresetFollower::loaded (const juce::File& loadedFile)
{
    file = loadedFile;
    dirty = false;
    userFile = roots.isUserFile (loadedFile);
    onEvent (Event::loaded, true);
}

void CurrentPresetFollower::renamed (const juce::File& from, const juce::File& to)
{
    // The current preset under its new name, its edits and dirty flag as they were.
    const auto current = from == file;

    if (current)
        file = to;

    onEvent (Event::renamed, current);
}

void CurrentPresetFollower::deleted (const juce::File& deletedFile)
{
    const auto current = deletedFile == file;

    if (current)
    {
        file = juce::File();
        // Clearing both flags stops a deleted user preset from still reading as dirty or as the
        // user's own.
        dirty = userFile = false;
    }

    onEvent (Event::deleted, current);
}

void CurrentPresetFollower::dirtyChanged (const juce::File& toldFile, bool toldDirty)
{
    // With no current file, as after a delete, every report is ignored. The same flag told twice
    // for the current file counts only the first time, so the second report gives false.
    const auto changed = file != juce::File() && toldFile == file && toldDirty != dirty;

    if (changed)
        dirty = toldDirty;

    // Called even when nothing changed, so listeners still hear every report.
    onEvent (Event::dirtyChanged, changed);
}
}
