#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetListCheck.h"

#include <juce_core/juce_core.h>

namespace corvel
{
class PresetFileChecker;
class PresetRoots;
class PresetSettingsEntry;

/**
    The sorted lists of valid presets below the three roots, and the recent list kept in the
    settings file.

    The lists are made from the names on disk, opening no file: a file the kept summaries know
    to be no preset stays out, and the files not read yet are listed and read on the list
    check (PresetListCheck), which then drops those that are no presets, sending the lists'
    events again.

    Threads: the lists are written under the processor's state lock; read them under that lock
    or through the copying getters. Events are heard on the message thread.
*/
class PresetLists
{
public:
    PresetLists (const PresetRoots& roots, const PresetFileChecker& checker, juce::CriticalSection& stateLock,
                 PresetSettingsEntry& settings);

    // Hold the state lock to use these directly: a host's restore writes them on its own thread.
    juce::StringArray factory, designers, user, recent;

    /** Copies taken under the state lock: safe on any thread but the audio thread. */
    juce::StringArray getFactoryList() const;
    juce::StringArray getDesignersList() const;
    juce::StringArray getUserList() const;
    juce::StringArray getRecentList() const;

    /** The root's valid presets, a walk and a look at every file (read when not read before). */
    juce::StringArray scan (const juce::File& root) const;
    /** The root's preset files by name, opening none, without those known to be no presets;
        those never read are added to unread, every preset file found to found. lookAtFiles
        false: by the folders' listings alone, no look at each file, so nothing is known of
        any (all listed, all unread). */
    juce::StringArray listNames (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found,
                                 bool lookAtFiles) const;

    /** Lists the user root again, a walk and a look at every file, reading on the calling
        thread the files not read before. A save, a rename or a delete changes the list for its
        one file only, keeping its order; all of them tell userListChanged. */
    void refreshUserList();

    /** Lists the user root again by the names on disk, opening no file (the browser and the
        header's menu do it when shown): the files not read before are listed and read on the
        list check, which drops those that are no presets. Tells userListChanged. Any thread
        but the audio thread. */
    void followUserFolder();

    /** Reads on the calling thread what the list check has still to read, and drops from the
        lists what is no preset: for a caller that has no interface to keep responsive (the
        console tool) and needs the lists checked at once. */
    void checkListsNow();

    /** Drops from the lists the files whose kept summary says they are no preset, and those
        gone or no regular file any more (a pipe, a device, a folder in a file's place), telling
        the listeners of each list that changed: every listed file is looked at. */
    void dropListedNonPresets();
    /** As dropListedNonPresets, for the files given only (those the list check found no
        preset as it read them); one that is a preset now stays. Called on the check's thread. */
    void dropListedNonPresets (const juce::StringArray& found);

    /** Hands the files to the list check (see PresetListCheck::check). */
    void check (const juce::Array<juce::File>& unread, const juce::Array<juce::File>& tidiedRoots,
                const juce::Array<juce::StringArray>& listedBelowRoots);
    /** True while the list check has files to read or lists to follow. */
    bool isChecking() const { return listCheck.isBusy(); }
    /** Waits until the list check has read what it was given and the lists followed (see
        PresetListCheck::waitUntilIdle). */
    void waitUntilChecked() const { listCheck.waitUntilIdle(); }
    /** Takes the list check back: nothing reaches the lists afterwards. The owner's
        destructor calls it first. */
    void stopChecking() { listCheck.stop(); }

    /** The processor's state lock, under which the lists are written. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** Puts the path first in the recent list, which keeps getMaxRecentFiles entries. Under
        the state lock. */
    void moveToFrontOfRecentList (const juce::String& path);
    /** The recent list as the settings file holds it (absolute paths only), written back. */
    void readRecentListFromSettings();
    /** Writes the recent list into the settings file and sends recentListChanged. */
    void saveRecentList();
    int getMaxRecentFiles() const noexcept { return juce::jmax (1, maxRecentFiles); }

    MessageThreadBroadcaster<> factoryListChanged, designersListChanged, userListChanged;
    MessageThreadBroadcaster<const juce::StringArray&> recentListChanged;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

private:
    const PresetRoots& roots;
    const PresetFileChecker& checker;
    juce::CriticalSection& stateLock;
    PresetSettingsEntry& settings;
    int maxRecentFiles = 10;
    // Last: its thread reaches the lists until it is taken back (stopChecking).
    PresetListCheck listCheck { *this, checker };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLists)
};
}
