#pragma once

#include "core/PendingValue.h"
#include "core/presets/CurrentPresetFollower.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvel
{
class CurrentPreset;
class PresetFileOperations;
class PresetLists;
class PresetRoots;

/**
    The host's list of programs: the presets of the preset lists, user presets first, then
    factory, then designer. Selecting a program loads its preset.

    The list is fixed once for the instance's life: a host reads the count and the names when
    it creates the instance (JUCE's VST3 wrapper sets its "Program" parameter's steps then,
    and cannot take another count), so program N must load the file it was told as N whatever
    happens to the folders afterwards. The list is taken from the preset lists once their list
    check has read the files they were made of, so it holds presets only. The host's first
    question waits for that a while at most (maxWaitMs), and only when the check has few files
    to read that the process never read (maxFilesWaitedFor), none of which an earlier such wait
    gave up on before it was read, and no longer once the reads show they cannot all be read in
    time (PresetListCheck::waitForFilesLeft): beyond that, and for a library of thousands or a
    disk that answers slowly, the list is fixed from the names as listed, leaving out only what
    the process already knows to be no preset. Saves, renames and
    deletes change the preset lists, not this one: a new preset is a program of the next
    instance; a program whose file is gone, or is no preset, loads nothing and changes nothing.

    Hosts ask from any thread, while the preset lists change on the message thread: the
    list is kept as a copy, written once under the state lock before a flag says it is fixed,
    and read with no lock afterwards (a host asks every program's name, thousands of them).
    The current program is an atomic index renewed whenever the current preset changes, so a
    host may ask for it from its audio thread.
    Loading always happens on the message thread.
*/
class HostPrograms : private juce::AsyncUpdater
{
public:
    HostPrograms (PresetRoots& roots, PresetLists& lists, CurrentPreset& current, PresetFileOperations& operations,
                  juce::int64 constructionTime);
    ~HostPrograms() override;

    /** A host's questions about the list: the first one fixes it, waiting a while for the
        lists' check (see above). Any thread but the audio thread, holding no state lock (the
        check's last step takes it). */
    int getNumPrograms();
    juce::String getProgramName (int index);
    juce::String getProgramPath (int index);
    int indexOfPath (const juce::String& path);

    /** The current preset's index (paths compared ignoring case); 0 when it is not listed.
        Any thread: no lock, no allocation. */
    int getCurrentProgram() const noexcept;

    /** Loads the program's preset: at once on the message thread, else posted there. */
    void setCurrentProgram (int index);

    /** Message thread, holding no state lock. Ignored in the first second after construction
        (hosts restore their own program then, after the state) and when the program's file is
        the current preset. The file is read as CurrentPreset::loadPresetFile reads it: the
        load may end a little later, on the message thread. */
    void loadProgram (int index);

    /** Called on the message thread after a program's preset was loaded. */
    std::function<void()> onProgramLoaded;

    /** Renews the current program, and fixes the list when the list check has nothing left
        to read (it never waits for it). Any thread but the audio thread: it takes the
        processor's state lock. */
    void refresh();

private:
    void handleAsyncUpdate() override;

    /** Listener calls may come with other locks held (a parameter's, while a preset marks
        itself changed): the copy is renewed later on the message thread, with none held. */
    void scheduleRefresh();

    struct Fixed;

    /** Fixes the list, waiting first a while for the list check; the list fixed. */
    const Fixed& fixList();
    /** Fixes the list when the list check is idle, or whatever it is when asked to; under the
        state lock. True once fixed. */
    bool fixListIfChecked (bool evenUnchecked = false);

public:
    /** The longest the host's first question waits for the list check, and the most files
        the check may have left to read for it to wait at all. */
    static constexpr int maxWaitMs = 400, maxFilesWaitedFor = 256;

private:

    juce::CriticalSection& stateLock;
    PresetLists& lists;
    CurrentPreset& currentPreset;
    const juce::int64 constructionTime;

    // Saves, loads, renames and deletes change the current preset: they are sent with no lock
    // held but the state lock, so the current program is renewed at once and a host asking
    // right afterwards hears the new one. The rest renew it later (scheduleRefresh).
    std::optional<CurrentPresetFollower> follower;
    std::vector<ScopedSubscription> subscriptions;

    /** A list as fixed, with its programs' names: shared by the instances of a process that
        are told the same list (a later instance beside thousands of presets makes no name).
        Arrays, not StringArrays: the process keeps the last one until it ends, and JUCE counts
        its own objects still alive then as leaks. */
    struct Fixed
    {
        juce::Array<juce::String> paths, names;

        /** The path's index, letter case aside; -1 when it is not listed. */
        int indexOf (const juce::String& path) const;
    };

    /** The list fixed last in the process when it is these lists one after the other (read
        in place, PresetLists::readListsUserFirst), else one made of them now. The last
        is kept after its instances are gone: a host that closes each instance before it makes
        the next one shares it too. */
    static std::shared_ptr<const Fixed> fixedFor (const juce::StringArray& user, const juce::StringArray& factory,
                                                   const juce::StringArray& designers);

    // Fixed once under the state lock (see above); null until then, read once listFixed is.
    std::shared_ptr<const Fixed> programs;
    std::atomic<bool> listFixed { false };
    // The current preset's index in programs (0 when not listed), written under the state
    // lock. Until the list is fixed, its index in the preset lists.
    std::atomic<int> currentProgram { 0 };
    // Left by other threads for the message thread, which a posted message wakes.
    PendingValue<int> requestedProgram { *this };
    PendingValue<> refreshPending { *this };

    JUCE_DECLARE_NON_COPYABLE (HostPrograms)
};
}
