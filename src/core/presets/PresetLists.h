#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetListCheck.h"

#include <juce_core/juce_core.h>

namespace corvel
{
class PresetFileManager;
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
    PresetLists (PresetFileManager& manager, const PresetRoots& roots, juce::CriticalSection& stateLock,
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

    /** See PresetFileManager::refreshUserList. */
    void refreshUserList();
    /** See PresetFileManager::followUserFolder. */
    void followUserFolder();
    /** See PresetFileManager::checkListsNow. */
    void checkListsNow();
    /** See PresetFileManager::dropListedNonPresets. */
    void dropListedNonPresets();
    void dropListedNonPresets (const juce::StringArray& found);

    /** Hands the files to the list check (see PresetListCheck::check). */
    void check (const juce::Array<juce::File>& unread, const juce::Array<juce::File>& tidiedRoots,
                const juce::Array<juce::StringArray>& listedBelowRoots);
    /** True while the list check has files to read or lists to follow. */
    bool isChecking() const { return listCheck.isBusy(); }
    /** Waits until the list check has read what it was given and the lists followed (see
        PresetListCheck::waitUntilIdle). */
    void waitUntilChecked() const { listCheck.waitUntilIdle(); }
    /** Takes the list check back: nothing reaches the manager afterwards. The owner's
        destructor calls it first. */
    void stopChecking() { listCheck.stop(); }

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
    PresetFileManager& manager;
    const PresetRoots& roots;
    juce::CriticalSection& stateLock;
    PresetSettingsEntry& settings;
    int maxRecentFiles = 10;
    // Last: its thread reaches the manager until it is taken back (stopChecking).
    PresetListCheck listCheck { manager };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLists)
};
}
