#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetFileOperations.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetLoader.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSettingsEntry.h"
#include "core/presets/PresetSnapshot.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <optional>

namespace corvel
{
class PluginProcessor;

/**
    One family of preset files: three root folders (FACTORY, DESIGNER, USER) and the sorted
    lists of valid presets below them, the ordered state pieces a preset is made of, the
    current preset with its dirty flag, author and description, a recent list, and a
    default preset kept in the settings file.

    The manager owns the pieces and its parts, each doing one job: the folders, the files a typed
    name makes and the banks (PresetRoots), the checked reading (PresetFileChecker), the lists and the recent list (PresetLists), the
    settings value (PresetSettingsEntry), the loading, snapshots and current preset
    (PresetLoader, with its dirty flag in PresetDirtyTracker), and what the user does to preset
    files (PresetFileOperations). Callers may use the parts directly or through the manager.

    Every path that comes from outside (a project's state, the settings file, a typed name)
    must lead inside one of the three roots: loading, saving and deleting refuse anything
    else, so a later save can never write outside the preset folders.

    The lists are made from the names on disk when the manager is created and when the user
    folder is followed, opening no file. At creation every name is listed (no file is even
    looked at) and all are checked on the manager's PresetListCheck; when the user folder is
    followed, a file the kept summaries know to be no preset stays out, and only the files not
    read yet are listed and read on the check. The check then drops those that are no presets
    (telling the lists' listeners again).

    Events: each one has its own broadcaster, on the part that sends it; a listener
    subscribes to those it uses and hears them on the message thread only, for as long as
    it keeps the ScopedSubscription. The current preset's events are here by name (presetSaved,
    presetLoaded, presetRenamed, presetDeleted, presetDirtyChanged); the lists' and the
    recent list's on PresetLists; the folders' and bankCreated on PresetRoots.

    Threads: the editor and the browser call it on the message thread, and a host restores
    or saves its state on its own thread. The current file, the lists and the dirty flag are
    written under the processor's state lock; read them under that lock or through the
    copying getters.
*/
class PresetFileManager
{
public:
    PresetFileManager (PluginProcessor& processor, PresetStateManager& firstPiece,
                       const juce::String& factoryRootPath, const juce::String& designersRootPath,
                       const juce::String& userRootPath, const juce::String& extension,
                       juce::PropertiesFile* settingsFile);
    ~PresetFileManager();

    //==============================================================================
    /** Registers a further piece; its element follows those registered before. */
    void addStateManager (PresetStateManager& piece);
    const juce::Array<juce::WeakReference<PresetStateManager>>& getStateManagers() const noexcept { return stateManagers; }

    //==============================================================================
    /** The parts, each doing one job. */
    PresetRoots& getRoots() noexcept { return roots; }
    const PresetRoots& getRoots() const noexcept { return roots; }
    PresetLists& getLists() noexcept { return lists; }
    const PresetLists& getLists() const noexcept { return lists; }
    const PresetFileChecker& getChecker() const noexcept { return checker; }
    PresetLoader& getLoader() noexcept { return loader; }
    PresetFileOperations& getFileOperations() noexcept { return fileOperations; }

    /** Sends presetLoaded and then presetDirtyChanged for the current preset, when its file is
        there, to every subscriber: a listener calls it once it has subscribed, to hear where
        things stand. Message thread. */
    void tellCurrentPreset() { loader.tellCurrentPreset(); }

    //==============================================================================
    /** Writes the current state as a preset. False (and nothing changed, nobody told) when
        the file lies outside the roots, could not be written, or would not load again: error,
        when given, is then the write's errno as safefiles::replaceWithData gives it (0 when no
        write was tried), and unreadable, when given, why the preset's own checks would refuse
        what was to be written (none otherwise; the previous file then stays as it was). */
    bool savePreset (const juce::File& file, int* error = nullptr, presetfile::Refusal* unreadable = nullptr)
    {
        return fileOperations.savePreset (file, error, unreadable);
    }

    /** Applies a preset file; with an undo manager the load becomes one undo step. Refused
        quietly when the file is not a valid preset inside the roots, is broken, or is the
        current preset while it is clean. */
    void loadPresetFile (const juce::File& file, juce::UndoManager* um) { loader.loadPresetFile (file, um); }

    /** Loads the next (+1) or previous (-1) preset across the user, factory and designer
        lists, with undo. */
    void loadAdjacentPreset (int step) { loader.loadAdjacentPreset (step); }

    /** Moves a user preset to the Trash and drops it from the lists; when it was the current
        preset, there is none afterwards. False, with the lists unchanged, when the file is not
        below the user root or could not be moved. */
    bool deletePreset (const juce::File& file) { return fileOperations.deletePreset (file); }

    /** Gives a user preset the name the user typed, in the same bank: the name is made one
        legal file name as for a save. False, with nothing changed, for a preset that is not
        below the user root, a name with nothing usable left, too long or naming the same file, a name
        another file already has, or a failed move; an existing file is never replaced. The
        current preset and the recent list follow the file, and the state with its dirty flag
        stays as it is. Message thread. */
    bool renamePreset (const juce::File& file, const juce::String& typedName)
    {
        return fileOperations.renamePreset (file, typedName);
    }

    /** Stores the preset as the one every new instance starts with. False for a file that
        is not a valid preset inside the roots, or without a settings file. */
    bool setDefaultPreset (const juce::File& file) { return fileOperations.setDefaultPreset (file); }

    /** The file for a preset name typed by the user, in a bank (a sub-folder of the user
        root; empty for the root itself). Both names are made legal file names, so the
        result always lies below the user root; an empty File when a name is unusable or too
        long (see presetfile::checkNameFits), or the bank links outside the user root. why,
        when given, is set to what was wrong (none when nothing was). */
    juce::File getUserPresetFile (const juce::String& bankName, const juce::String& presetName,
                                  presetfile::NameRefusal* why = nullptr) const
    {
        return roots.getUserPresetFile (bankName, presetName, why);
    }

    /** The file for a preset name typed by the user, in a bank given as a folder: the user
        root or a folder below it. The name is made one legal file name, so the file lies in
        that folder; an empty File when the name is unusable or too long, or the bank lies
        elsewhere or links outside the user root (readOnlyBank). why, when given, is set to
        what was wrong (none when nothing was). Nothing is created. */
    juce::File getUserPresetFileIn (const juce::File& bank, const juce::String& presetName,
                                    presetfile::NameRefusal* why = nullptr) const
    {
        return roots.getUserPresetFileIn (bank, presetName, why);
    }

    /** Makes a bank named as the user typed (made one legal file name, as preset names are)
        in the parent, the user root or a folder below it, and tells the listeners
        bankCreated, also when the folder could not be made. Nothing is made, and nobody
        told, for a name with nothing usable left or too long, or a parent elsewhere; a folder
        whose write would land outside the user root (through a link) is never made, and why
        says readOnlyBank. Returns the bank when it exists now (made, or there already), else
        an empty File. why, when given, is set to what was wrong (none when nothing was).
        Message thread. */
    juce::File createBank (const juce::File& parent, const juce::String& typedName, presetfile::NameRefusal* why = nullptr)
    {
        return roots.createBank (parent, typedName, why);
    }

    /** Lists the user root again, a walk and a look at every file, reading on the calling
        thread the files not read before. A save, a rename or a delete changes the list for its
        one file only, keeping its order; all of them tell userListChanged. */
    void refreshUserList() { lists.refreshUserList(); }

    /** Lists the user root again by the names on disk, opening no file (the browser and the
        header's menu do it when shown): the files not read before are listed and read on the
        list check, which drops those that are no presets. Tells userListChanged. Any thread
        but the audio thread. */
    void followUserFolder() { lists.followUserFolder(); }

    /** Reads on the calling thread what the list check has still to read, and drops from the
        lists what is no preset: for a caller that has no interface to keep responsive (the
        console tool) and needs the lists checked at once. */
    void checkListsNow() { lists.checkListsNow(); }

    /** True while the list check has files to read or lists to follow. */
    bool isCheckingLists() const { return lists.isChecking(); }

    /** Drops from the lists the files whose kept summary says they are no preset, and those
        gone or no regular file any more (a pipe, a device, a folder in a file's place), telling
        the listeners of each list that changed: every listed file is looked at. */
    void dropListedNonPresets() { lists.dropListedNonPresets(); }
    /** As dropListedNonPresets, for the files given only (those the list check found no
        preset as it read them); one that is a preset now stays. Called on the check's thread. */
    void dropListedNonPresets (const juce::StringArray& found) { lists.dropListedNonPresets (found); }

    /** Drops a listed preset that is gone from the disk from the lists and the recent list
        (found gone by a pick in a menu), telling userListChanged; when it was the current
        preset, there is none afterwards. False when the file is there, or was not listed.
        Message thread. */
    bool dropGonePreset (const juce::File& file) { return fileOperations.dropGonePreset (file); }
    void saveRecentList() { lists.saveRecentList(); }

    /** The "init" preset in the FACTORY root, whether it exists or not. */
    juce::File getInitPresetFile() const { return roots.getInitPresetFile(); }

    static juce::String getDefaultPreset (juce::PropertiesFile& settingsFile, const juce::String& key)
    {
        return PresetFileOperations::getDefaultPreset (settingsFile, key);
    }

    //==============================================================================
    /** Appends the pieces' elements and, when there is a current preset, "lastPreset". */
    void getStateXml (juce::XmlElement& parent) { loader.getStateXml (parent); }

    /** Applies a preset or a saved state. ownLastPreset chooses this manager's "lastPreset"
        element when the state holds those of several managers: unset = the first one found,
        null = none. The file may be empty. True when anything was applied. */
    bool setStateXml (juce::XmlElement& element, const juce::File& file,
                      std::optional<const juce::XmlElement*> ownLastPreset = std::nullopt)
    {
        return loader.setStateXml (element, file, ownLastPreset);
    }

    //==============================================================================
    /** The checked reading, done by the checker (see PresetFileChecker). */
    using CheckedPreset = PresetFileChecker::CheckedPreset;
    CheckedPreset checkPresetFile (const juce::File& file) const { return checker.checkPresetFile (file); }
    CheckedPreset checkPresetText (const juce::String& text) const { return checker.checkPresetText (text); }
    presetfile::Refusal checkPieces (const juce::XmlElement& root) const { return checker.checkPieces (root); }
    bool isValidPresetFile (const juce::File& file) const { return checker.isValidPresetFile (file); }
    std::unique_ptr<juce::XmlElement> readValidPresetFile (const juce::File& file) const { return checker.readValidPresetFile (file); }
    std::unique_ptr<juce::XmlElement> readValidPresetText (const juce::String& text) const { return checker.readValidPresetText (text); }
    juce::String readDescription (const juce::XmlElement& root) const { return checker.readDescription (root); }
    juce::String readAuthor (const juce::XmlElement& root) const { return checker.readAuthor (root); }
    PresetSummary readPresetSummary (const juce::File& file) const { return checker.readPresetSummary (file); }

    /** The author and the description the kept summaries hold of a file. */
    juce::String readPresetDescription (const juce::File& file) const;
    juce::String readPresetAuthor (const juce::File& file) const;

    /** Loads a preset file from anywhere (one dropped on the editor) as one undo step, read
        through the same checks as any preset and refused when a piece refuses its element.
        Inside the roots it becomes the current preset, as loadPresetFile makes it; elsewhere
        its content is applied as a pasted state is, and the current preset stays (only a file
        inside the roots may become the one a save writes). The current preset while it is
        clean is not loaded again. Message thread. */
    presetfile::Refusal loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& um)
    {
        return loader.loadPresetFromAnywhere (file, um);
    }

    /** The current state as a preset's root without a file: the state root tag with the author
        and the description (each when not empty) and every piece's element. */
    std::unique_ptr<juce::XmlElement> createStateDocument() { return loader.createStateDocument(); }

    /** The folders and files, kept by the roots (see PresetRoots). */
    bool isInsideRoots (const juce::File& file) const { return roots.isInsideRoots (file); }
    bool isUserFile (const juce::File& file) const { return roots.isUserFile (file); }
    bool isWritableInsideRoots (const juce::File& file) const { return roots.isWritableInsideRoots (file); }

    //==============================================================================
    /** Applies a state from readValidPresetText as one undo step of its own. Message thread. */
    void applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& um)
    {
        loader.applyStateUndoably (std::move (state), um);
    }

    //==============================================================================
    /** Everything the manager holds now, whole (see PresetSnapshot). Not on the audio thread. */
    PresetSnapshot takeSnapshot() { return loader.takeSnapshot(); }

    /** Puts a snapshot back, for an undo step: the pieces' state, the current preset (first in
        the recent list again when it changes; none when its file is gone), its dirty flag,
        author, description and clean state. What it changes is no edit: nothing of it is told
        as one later, nor written into the undo history. Message thread. */
    void restoreSnapshot (const PresetSnapshot& snapshot) { loader.restoreSnapshot (snapshot); }

    /** Called by the processor's history before and after an undo or a redo, under the state
        lock. The changes the step made are no edits: their notices are dropped. A step that put
        a whole state in place (a load, a paste, an A/B switch) brought its own dirty flag back;
        after any other step the preset is dirty exactly when its state differs from the one it
        had when it was last clean. Message thread. */
    void historyMoveBegins() noexcept { loader.getDirtyTracker().historyMoveBegins(); }
    void historyMoveEnded() { loader.getDirtyTracker().historyMoveEnded(); }

    /** After a whole state came in from outside, under the state lock: when the preset is not
        dirty, the state now is the one later changes are measured against (an instance that
        starts without a preset has one too). */
    void keepStateAsCleanUnlessDirty() { loader.getDirtyTracker().keepStateAsCleanUnlessDirty(); }

    //==============================================================================
    /** The author and the description the next save writes, as a restore or a load left
        them or the save dialog set them. Taken and set under the state lock, since a host's
        restore writes them on its own thread; setting them marks nothing dirty. */
    void setPresetInfo (const juce::String& author, const juce::String& description) { loader.setPresetInfo (author, description); }
    juce::String getPresetAuthor() const { return loader.getPresetAuthor(); }
    juce::String getPresetDescription() const { return loader.getPresetDescription(); }

    //==============================================================================
private:
    // The parts first: the names below lead into them.
    juce::Array<juce::WeakReference<PresetStateManager>> stateManagers;
    PresetRoots roots;
    PresetFileChecker checker;
    PresetSettingsEntry settings;
    // Its list check's thread reaches the manager until it is taken back, first thing in
    // destruction.
    PresetLists lists;
    PresetLoader loader;
    PresetFileOperations fileOperations;

public:
    /** Called first whenever a preset or a state is applied; may rewrite the root in place. */
    std::function<void (juce::XmlElement& root, const juce::File& file)>& stateUpgrader = loader.stateUpgrader;

    /** The current preset's events (the file and its name; the old and the new file; the file
        and the flag), on the parts that send them. A load, a restore or an undo that changes
        the current preset sends presetLoaded (an empty file: there is none now); a change of
        the dirty flag sends presetDirtyChanged. */
    MessageThreadBroadcaster<const juce::File&, const juce::String&>& presetSaved = fileOperations.presetSaved;
    MessageThreadBroadcaster<const juce::File&, const juce::String&>& presetLoaded = loader.presetLoaded;
    MessageThreadBroadcaster<const juce::File&, const juce::String&>& presetDeleted = fileOperations.presetDeleted;
    MessageThreadBroadcaster<const juce::File&, const juce::File&>& presetRenamed = fileOperations.presetRenamed;
    MessageThreadBroadcaster<const juce::File&, bool>& presetDirtyChanged = loader.getDirtyTracker().presetDirtyChanged;

    // Hold the state lock to use these directly: a host's restore writes them on its own
    // thread.
    juce::String& currentFile = loader.currentFile;
    // The lists' and the roots' own, by the names callers know.
    juce::StringArray &factoryList = lists.factory, &designersList = lists.designers, &userList = lists.user,
                      &recentList = lists.recent;
    const juce::File &factoryRoot = roots.factory, &designersRoot = roots.designers, &userRoot = roots.user;
    // Written under the state lock; atomic so that a glance from any thread is safe. What a
    // save stores is isDirty(), which also counts a change still on its way.
    std::atomic<bool>& presetDirty = loader.getDirtyTracker().presetDirty;

    /** Copies taken under the state lock: safe on any thread but the audio thread. */
    juce::String getCurrentFile() const { return loader.getCurrentFile(); }
    juce::StringArray getFactoryList() const { return lists.getFactoryList(); }
    juce::StringArray getDesignersList() const { return lists.getDesignersList(); }
    juce::StringArray getUserList() const { return lists.getUserList(); }
    juce::StringArray getRecentList() const { return lists.getRecentList(); }

    /** The current preset was changed after it was loaded, or a change is still on its way
        (a parameter moved off the message thread is told a poll interval later). */
    bool isDirty() const { return loader.getDirtyTracker().isDirty(); }

    const juce::String& getExtension() const noexcept { return roots.extension; }
    ProductDataFolders& getProductDataFolders() noexcept { return roots.getProductDataFolders(); }
    const ProductDataFolders& getProductDataFolders() const noexcept { return roots.getProductDataFolders(); }
    bool isBank (const juce::File& folder) const { return roots.isBank (folder); }
    /** The processor's state lock: hold it to read the current preset and the lists from a
        thread that may meet a host's save or restore. */
    juce::CriticalSection& getStateLock() const noexcept;
    int getMaxRecentFiles() const noexcept { return lists.getMaxRecentFiles(); }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

private:
    void loadDefaultPreset();
    PresetStateManager* getFirstPiece() const { return checker.getFirstPiece(); }
    juce::String getSettingsKey() const;
    /** Drops the events still posted, and any sent later. */
    void detachEvents();

    PluginProcessor& processor;
    juce::UndoManager* undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileManager)
};
}
