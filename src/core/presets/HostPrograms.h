#pragma once

#include "core/PendingValue.h"
#include "core/presets/PresetFileManager.h"

#include <atomic>
#include <functional>
#include <vector>

namespace corvel
{
/**
    The host's list of programs: every preset of the presets manager, user presets first,
    then factory, then designer. Selecting a program loads its preset.

    Hosts ask from any thread, while the manager's lists change on the message thread: the
    list is kept as a copy under a lock, renewed whenever the manager's lists or its current
    preset change. The current program is an atomic index renewed with it, so a host may ask
    for it from its audio thread. Loading always happens on the message thread.
*/
class HostPrograms : private juce::AsyncUpdater
{
public:
    HostPrograms (PresetFileManager& manager, juce::int64 constructionTime);
    ~HostPrograms() override;

    int getNumPrograms() const;
    /** The current preset's index (paths compared ignoring case); 0 when it is not listed.
        Any thread: no lock, no allocation. */
    int getCurrentProgram() const noexcept;
    juce::String getProgramName (int index) const;
    juce::String getProgramPath (int index) const;
    int indexOfPath (const juce::String& path) const;

    /** Loads the program's preset: at once on the message thread, else posted there. */
    void setCurrentProgram (int index);

    /** Message thread. Ignored in the first second after construction (hosts restore their
        own program then, after the state) and when the program is the current preset. */
    void loadProgram (int index);

    /** Called on the message thread after a program's preset was loaded. */
    std::function<void()> onProgramLoaded;

    /** Renews the copy of the list and the current program. Any thread but the audio
        thread: it takes the processor's state lock. */
    void refresh();

private:
    void handleAsyncUpdate() override;

    /** Listener calls may come with other locks held (a parameter's, while a preset marks
        itself changed): the copy is renewed later on the message thread, with none held. */
    void scheduleRefresh();

    PresetFileManager& manager;
    const juce::int64 constructionTime;

    // Saves, loads, renames and deletes change the current preset: they are sent with no lock
    // held but the state lock, so the copy is renewed at once and a host asking right
    // afterwards hears the new program. The rest renew it later (scheduleRefresh).
    std::vector<ScopedSubscription> subscriptions;

    mutable juce::CriticalSection lock;
    juce::StringArray programs;
    // The current preset's index in programs (0 when not listed), written with the copy.
    std::atomic<int> currentProgram { 0 };
    // Left by other threads for the message thread, which a posted message wakes.
    PendingValue<int> requestedProgram { *this };
    PendingValue<> refreshPending { *this };

    JUCE_DECLARE_NON_COPYABLE (HostPrograms)
};
}
