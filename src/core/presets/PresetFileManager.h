#pragma once

#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetFileOperations.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSettingsEntry.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
/**
    One family of preset files: three root folders (FACTORY, DESIGNER, USER) and the sorted
    lists of valid presets below them, the ordered state pieces a preset is made of, the
    current preset with its dirty flag, author and description, a recent list, and a
    default preset kept in the settings file.

    The manager builds and owns the pieces' list and its parts, and hands the parts out; callers
    hold the parts they use. Each part does one job and takes only the parts it uses:
    - PresetRoots: the folders and the files a typed name makes;
    - PresetFileChecker: the checked reading (the roots); the summaries the lists show are kept
      per checker (presetsummaries);
    - PresetLists: the lists and the recent list, with the list check (the roots, the checker,
      the settings value);
    - CurrentPreset: the loading, the snapshots, the state a host saves, and the current preset
      with its dirty flag (PresetDirtyTracker) (the roots, the checker, the lists);
    - PresetFileOperations: what the user does to preset files and banks (the roots, the
      checker, the settings value, the lists, the current preset).

    Every path that comes from outside (a project's state, the settings file, a typed name)
    must lead inside one of the three roots: loading, saving and deleting refuse anything
    else, so a later save can never write outside the preset folders.

    The lists are made from the names on disk when the manager is created and when the user
    folder is followed, opening no file. At creation every name is listed (no file is even
    looked at); once the instance is built (startChecking), the files the process knows to be
    no preset leave the lists and those it never read are read on the lists' PresetListCheck;
    when the user folder is followed, a file the kept summaries know to be no preset stays out,
    and only the files not read yet are listed and read on the check. The check then drops
    those that are no presets (telling the lists' listeners again).

    Events: each one has its own broadcaster, on the part that sends it; a listener
    subscribes to those it uses and hears them on the message thread only, for as long as
    it keeps the ScopedSubscription: presetLoaded on CurrentPreset and presetDirtyChanged on its
    dirty tracker; presetSaved, presetRenamed, presetDeleted and bankCreated on
    PresetFileOperations; the lists' and the recent list's on PresetLists; the folders' on
    PresetRoots. CurrentPresetFollower follows the current preset's file and flag through them.

    Threads: the editor and the browser call the parts on the message thread, and a host
    restores or saves its state on its own thread. The current preset, the lists and the dirty
    flag are written under the processor's state lock; read them under that lock or through
    the parts' copying getters. The manager is made and destroyed on the message thread or on
    a host's thread while it builds or destroys the plug-in.
*/
class PresetFileManager
{
public:
    /** Lists the roots by their names on disk and hands the files to the list check, and,
        with a settings file, reads the recent list and loads the default preset. */
    PresetFileManager (const ProcessorStateAccess& processor, PresetStateManager& firstPiece,
                       const juce::String& factoryRootPath, const juce::String& designersRootPath,
                       const juce::String& userRootPath, const juce::String& extension,
                       juce::PropertiesFile* settingsFile);
    ~PresetFileManager();

    /** Registers a further piece; its element follows those registered before. While the
        instance is built, before startChecking: the lists are judged by the pieces registered
        then. */
    void addStateManager (PresetStateManager& piece);

    /** Once every piece is registered: the lists leave out what the process knows to be no
        preset, and the list check reads what it never read (see PresetLists::startChecking). */
    void startChecking() { lists.startChecking(); }

    /** Takes the lists back from their check, waiting for no read: first thing when the
        instance goes, before any of its pieces does. */
    void stopChecking() { lists.stopChecking(); }
    const juce::Array<juce::WeakReference<PresetStateManager>>& getStateManagers() const noexcept { return stateManagers; }

    /** The parts, each doing one job. */
    PresetRoots& getRoots() noexcept { return roots; }
    const PresetRoots& getRoots() const noexcept { return roots; }
    const PresetFileChecker& getChecker() const noexcept { return checker; }
    PresetLists& getLists() noexcept { return lists; }
    const PresetLists& getLists() const noexcept { return lists; }
    CurrentPreset& getCurrentPreset() noexcept { return current; }
    const CurrentPreset& getCurrentPreset() const noexcept { return current; }
    PresetFileOperations& getFileOperations() noexcept { return fileOperations; }

private:
    juce::String getSettingsKey() const;
    void loadDefaultPreset();
    /** Drops the events still posted, and any sent later. */
    void detachEvents();

    // Each part after those it refers to.
    juce::Array<juce::WeakReference<PresetStateManager>> stateManagers;
    PresetRoots roots;
    PresetFileChecker checker;
    PresetSettingsEntry settings;
    // Its list check's thread reaches the lists until it is taken back, first thing in
    // destruction.
    PresetLists lists;
    CurrentPreset current;
    PresetFileOperations fileOperations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileManager)
};
}
