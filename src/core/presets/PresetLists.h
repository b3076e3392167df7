#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetFolderListing.h"
#include "core/presets/PresetListCheck.h"

#include <juce_core/juce_core.h>

#include <array>

namespace corvel
{
class PresetFileChecker;
class PresetRoots;
class PresetSettingsEntry;

/**
    The sorted lists of valid presets below the three roots, and the recent list kept in the
    settings file. It alone writes them, and tells their listeners.

    The lists are made from the names on disk, opening no file: at creation by the folders'
    listings alone (shared by the process's instances while the folders stay as they were,
    PresetFolderListing); once the instance is built (startChecking) the files the process
    knows to be no preset leave them, and those it never read are read on the list check
    (PresetListCheck), which then drops those that are no presets, sending the lists' events
    again. When the user folder is followed, a file the kept summaries know to be no preset as
    it is now stays out, and only the files not read as they are now are read on the check.

    Threads: the lists are written under the processor's state lock, which every method here
    takes itself; read them through the copying getters (under that lock, for one view of
    several). Events are heard on the message thread.
*/
class PresetLists
{
public:
    PresetLists (const PresetRoots& roots, const PresetFileChecker& checker, juce::CriticalSection& stateLock,
                 PresetSettingsEntry& settings);

    /** Copies taken under the state lock: safe on any thread but the audio thread. */
    juce::StringArray getFactoryList() const;
    juce::StringArray getDesignersList() const;
    juce::StringArray getUserList() const;
    juce::StringArray getRecentList() const;
    /** Calls read with the user, factory and designers lists (the host programs' order),
        under the state lock, and gives what it returns: for a reader of thousands of paths
        that keeps none of them, or shares them (no copy). Memory only in read. */
    template <typename Read>
    auto readListsUserFirst (Read&& read) const
    {
        const juce::ScopedLock sl (stateLock);
        return read (user, factory, designers);
    }

    /** Lists the three roots by the names on disk, opening no file, and tells each list's
        listeners. While the instance is built. */
    void listRootsByName();

    /** Once every piece is registered: leaves out the files the process knows to be no preset
        and hands those it never read to the list check, which starts. Without any preset the
        roots are tidied here. While the instance is built, after listRootsByName. */
    void startChecking();

    /** The root's valid presets, a walk and a look at every file (read when not read before). */
    juce::StringArray scan (const juce::File& root) const;

    /** Lists the user root again, a walk and a look at every file, reading on the calling
        thread the files not read before. Tells userListChanged. */
    void refreshUserList();

    /** Lists the user root again by the names on disk, opening no file (the browser and the
        header's menu do it when shown): the files not read as they are now are listed and read
        on the list check, which drops those that are no presets. Tells userListChanged. Any
        thread but the audio thread. */
    void followUserFolder();

    /** Reads on the calling thread what the list check has still to read, and drops from the
        lists what is no preset: for a caller that has no interface to keep responsive (the
        console tool) and needs the lists checked at once. */
    void checkListsNow();

    /** Drops from the lists the files whose kept summary says they are no preset, and those
        gone or no regular file any more (a pipe, a device, a folder in a file's place), telling
        the listeners of each list that changed: every listed file is looked at, under no lock. */
    void dropListedNonPresets();
    /** Drops the paths from the lists, telling the listeners of each list that changed. By the
        paths alone (no look at any file: the caller looked), so the list check calls it inside
        its lease's use. */
    void dropListed (const juce::Array<juce::String>& paths);
    /** Drops the files the process came to know to be no preset since the check started
        (startChecking left out those known before), by their paths alone (no look at any
        file): for a list wanted at once, before the check could drop what it found. */
    void dropKnownNonPresets();

    /** A preset saved: the user list follows this one file, keeping its order (a rescan of
        the root would look at every preset). Tells userListChanged. */
    void addSavedPreset (const juce::File& file);
    /** A preset renamed: it takes its new name's place in the user list (when it is a preset)
        and in the recent list (saveRecentList writes it). Tells userListChanged. */
    void followRenamedPreset (const juce::File& from, const juce::File& to);
    /** A preset deleted: it leaves the user list and the recent list (saveRecentList writes
        it). */
    void removeDeletedPreset (const juce::File& file);
    /** A listed preset found gone from the disk: it leaves every list and the recent list,
        which is saved; tells userListChanged. False, with nothing told, when no list held it. */
    bool dropGonePreset (const juce::File& file);

    /** Hands the files to the list check (see PresetListCheck::check), read by the rules the
        checker has now, into their cache. */
    void check (const juce::Array<juce::File>& unread, const juce::Array<juce::File>& tidiedRoots,
                const juce::Array<juce::Array<juce::String>>& listedBelowRoots);
    bool hasStartedChecking() const { return listCheck.hasStarted(); }
    /** True until the check started, and while it has files to read or lists to follow. */
    bool isChecking() const { return listCheck.isBusy(); }
    /** The files the check has still to read. */
    int getNumFilesToCheck() const { return listCheck.getNumFilesWaiting(); }
    /** Waits, as a host's first question does, for the check to read what it has left (see
        PresetListCheck::waitForFilesLeft); true when it has, and the lists followed. Holding no
        state lock, which the check's last step takes. */
    bool waitForCheck (int maxWaitMs, int maxFiles);
    /** Takes the lists back from the check: nothing reaches them afterwards, and no read is
        waited for. The owner calls it first thing when its instance goes. */
    void stopChecking() { listCheck.stop(); }

    /** The processor's state lock, under which the lists are written. */
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** Puts the path first in the recent list, which keeps getMaxRecentFiles entries. */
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
    /** The root's preset files by name with a look at each, without those known to be no
        presets as they are now; those not read as they are now are added to unread, every
        preset file found to found. */
    juce::StringArray listLookingAtFiles (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found) const;
    /** The three lists, in the roots' order (factory, designers, user), with their events. */
    std::array<juce::StringArray*, 3> allLists() noexcept { return { &factory, &designers, &user }; }
    std::array<MessageThreadBroadcaster<>*, 3> allListEvents() noexcept { return { &factoryListChanged, &designersListChanged, &userListChanged }; }
    /** Keeps in each list what the predicate keeps, telling the listeners of each list that
        changed. */
    template <typename Keep>
    void keepListed (Keep&& keep);
    /** keepListed by each entry's position in the three lists one after the other. */
    template <typename KeepAt>
    void keepListedAt (KeepAt&& keepAt);

    const PresetRoots& roots;
    const PresetFileChecker& checker;
    juce::CriticalSection& stateLock;
    PresetSettingsEntry& settings;
    int maxRecentFiles = 10;
    // Under the state lock.
    juce::StringArray factory, designers, user, recent;
    // What the check reads into, and the mark of what it held when the check started.
    std::shared_ptr<PresetSummaryCache> checkedInto;
    juce::uint64 knownWhenStarted = 0;
    // The full listings found at creation, of the roots listed anew, for the check's tidying.
    juce::Array<juce::File> rootsListedAnew;
    juce::Array<juce::Array<juce::String>> listedBelowRootsListedAnew;
    // The listings the lists were made of at creation, with their paths' hashes, in the lists'
    // order: kept until the check starts.
    std::array<std::shared_ptr<const PresetFolderListing::Hashed>, 3> listedHashes;
    // Last: its reads reach the lists until it is taken back (stopChecking).
    PresetListCheck listCheck { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLists)
};
}
