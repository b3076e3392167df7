#pragma once

#include "core/ScopedSubscription.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace corvel
{
class CurrentPreset;
class PresetFileOperations;
class PresetRoots;

/**
    Follows one family's current preset for those who show it or list it (the header, the
    footer, the host's programs): the current file, whether it is dirty and whether it is one of
    the user's own, as the current preset's and the file operations' events tell them, and each
    of those events handed on once the state follows it.

    A load makes its file the current one, clean until its dirty flag is told (every load tells
    it right after) and the user's own as PresetRoots::isUserFile says; a rename of the current
    file follows it; a delete of it leaves none; a change of the flag counts for the current
    file only. A save changes nothing here (the load that follows it does).

    The owner has the current preset tell where things stand (CurrentPreset::tellCurrentPreset)
    once it has made the follower. Made and destroyed on the message thread, or on a host's
    thread while it builds or destroys the plug-in; hears on the message thread only.
*/
class CurrentPresetFollower
{
public:
    enum class Event { saved, loaded, renamed, deleted, dirtyChanged };

    /** Called for every event, once the state follows it; changed says whether the current
        file or its flag changed (a load always counts as a change). */
    using Callback = std::function<void (Event, bool changed)>;

    CurrentPresetFollower (const PresetRoots& roots, CurrentPreset& current, PresetFileOperations& operations,
                           Callback onEvent);

    /** The current file; none when there is no current preset. */
    const juce::File& getFile() const noexcept { return file; }
    bool isDirty() const noexcept { return dirty; }
    /** As PresetRoots::isUserFile said of the file last loaded; false once it was deleted. */
    bool isUserFile() const noexcept { return userFile; }

private:
    void loaded (const juce::File&);
    void renamed (const juce::File& from, const juce::File& to);
    void deleted (const juce::File&);
    void dirtyChanged (const juce::File&, bool);

    const PresetRoots& roots;
    const Callback onEvent;
    juce::File file;
    bool dirty = false, userFile = false;
    std::vector<ScopedSubscription> subscriptions;

    JUCE_DECLARE_NON_COPYABLE (CurrentPresetFollower)
};
}
