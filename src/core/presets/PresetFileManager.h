#pragma once

#include "core/MessageThreadListenerList.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetListCheck.h"
#include "core/presets/PresetSnapshot.h"
#include "core/presets/ProductDataFolders.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <optional>

namespace corvel
{
class PluginProcessor;
class PresetFileManager;
struct PresetSummary;

/** Told of everything a preset file manager does. Called on the message thread, from the
    last registered listener to the first. */
class PresetFileManagerListener
{
public:
    virtual ~PresetFileManagerListener() = default;

    virtual void presetSaved (PresetFileManager&, const juce::File& file, const juce::String& name) = 0;
    virtual void presetLoaded (PresetFileManager&, const juce::File& file, const juce::String& name) = 0;
    virtual void factoryFolderChanged (PresetFileManager&, const juce::File& folder) = 0;
    virtual void designersFolderChanged (PresetFileManager&, const juce::File& folder) = 0;
    virtual void userFolderChanged (PresetFileManager&, const juce::File& folder) = 0;
    virtual void factoryListChanged (PresetFileManager&) = 0;
    virtual void designersListChanged (PresetFileManager&) = 0;
    virtual void userListChanged (PresetFileManager&) = 0;
    virtual void presetRenamed (PresetFileManager&, const juce::File& oldFile, const juce::File& newFile) = 0;
    /** Kept for listeners that implement it; nothing sends it. */
    virtual void presetFileUpdated (PresetFileManager&, const juce::File& file) = 0;
    virtual void presetDeleted (PresetFileManager&, const juce::File& file, const juce::String& name) = 0;
    virtual void recentListChanged (PresetFileManager&, const juce::StringArray& list) = 0;
    /** Kept for listeners that implement it; nothing sends it. */
    virtual void banksUpdated() = 0;
    virtual void bankCreated (PresetFileManager&, const juce::File& folder) = 0;
    virtual void presetDirtyChanged (PresetFileManager&, const juce::File& file, bool dirty) = 0;
};

/**
    One family of preset files: three root folders (FACTORY, DESIGNER, USER) and the sorted
    lists of valid presets below them, the ordered state pieces a preset is made of, the
    current preset with its dirty flag, author and description, a recent list, and a
    default preset kept in the settings file.

    Every path that comes from outside (a project's state, the settings file, a typed name)
    must lead inside one of the three roots: loading, saving and deleting refuse anything
    else, so a later save can never write outside the preset folders.

    The lists are made from the names on disk when the manager is created and when the user
    folder is followed, opening no file. At creation every name is listed (no file is even
    looked at) and all are checked on the manager's PresetListCheck; when the user folder is
    followed, a file the kept summaries know to be no preset stays out, and only the files not
    read yet are listed and read on the check. The check then drops those that are no presets
    (telling the lists' listeners again).

    Threads: the editor and the browser call it on the message thread, and a host restores
    or saves its state on its own thread. The current file, the lists and the dirty flag are
    written under the processor's state lock; read them under that lock or through the
    copying getters. Listeners hear on the message thread only.
*/
class PresetFileManager : public PresetStateManager::Listener
{
public:
    PresetFileManager (PluginProcessor& processor, PresetStateManager& firstPiece,
                       const juce::String& factoryRootPath, const juce::String& designersRootPath,
                       const juce::String& userRootPath, const juce::String& extension,
                       juce::PropertiesFile* settingsFile);
    ~PresetFileManager() override;

    /** Called first whenever a preset or a state is applied; may rewrite the root in place. */
    std::function<void (juce::XmlElement& root, const juce::File& file)> stateUpgrader;

    //==============================================================================
    /** Registers a further piece; its element follows those registered before. */
    void addStateManager (PresetStateManager& piece);
    const juce::Array<juce::WeakReference<PresetStateManager>>& getStateManagers() const noexcept { return stateManagers; }

    void addListener (PresetFileManagerListener*);
    void removeListener (PresetFileManagerListener*);

    //==============================================================================
    /** Writes the current state as a preset. False (and nothing changed, nobody told) when
        the file lies outside the roots or could not be written; error, when given, is then the
        write's errno as safefiles::replaceWithData gives it (0 when no write was tried). */
    bool savePreset (const juce::File& file, int* error = nullptr);

    /** Applies a preset file; with an undo manager the load becomes one undo step. Refused
        quietly when the file is not a valid preset inside the roots, is broken, or is the
        current preset while it is clean. */
    void loadPresetFile (const juce::File& file, juce::UndoManager* undoManager);

    /** Loads the next (+1) or previous (-1) preset across the user, factory and designer
        lists, with undo. */
    void loadAdjacentPreset (int step);

    /** Moves a user preset to the Trash and drops it from the lists; when it was the current
        preset, there is none afterwards. False, with the lists unchanged, when the file is not
        below the user root or could not be moved. */
    bool deletePreset (const juce::File& file);

    /** Gives a user preset the name the user typed, in the same bank: the name is made one
        legal file name as for a save. False, with nothing changed, for a preset that is not
        below the user root, a name with nothing usable left, too long or naming the same file, a name
        another file already has, or a failed move; an existing file is never replaced. The
        current preset and the recent list follow the file, and the state with its dirty flag
        stays as it is. Message thread. */
    bool renamePreset (const juce::File& file, const juce::String& typedName);

    /** Stores the preset as the one every new instance starts with. False for a file that
        is not a valid preset inside the roots, or without a settings file. */
    bool setDefaultPreset (const juce::File& file);

    /** The file for a preset name typed by the user, in a bank (a sub-folder of the user
        root; empty for the root itself). Both names are made legal file names, so the
        result always lies below the user root; an empty File when a name is unusable or too
        long (see presetfile::checkNameFits), or the bank links outside the user root. why,
        when given, is set to what was wrong (none when nothing was). */
    juce::File getUserPresetFile (const juce::String& bankName, const juce::String& presetName,
                                  presetfile::NameRefusal* why = nullptr) const;

    /** The file for a preset name typed by the user, in a bank given as a folder: the user
        root or a folder below it. The name is made one legal file name, so the file lies in
        that folder; an empty File when the name is unusable or too long, or the bank lies
        elsewhere or links outside the user root (readOnlyBank). why, when given, is set to
        what was wrong (none when nothing was). Nothing is created. */
    juce::File getUserPresetFileIn (const juce::File& bank, const juce::String& presetName,
                                    presetfile::NameRefusal* why = nullptr) const;

    /** Makes a bank named as the user typed (made one legal file name, as preset names are)
        in the parent, the user root or a folder below it, and tells the listeners
        bankCreated, also when the folder could not be made. Nothing is made, and nobody
        told, for a name with nothing usable left or too long, or a parent elsewhere; a folder
        whose write would land outside the user root (through a link) is never made, and why
        says readOnlyBank. Returns the bank when it exists now (made, or there already), else
        an empty File. why, when given, is set to what was wrong (none when nothing was).
        Message thread. */
    juce::File createBank (const juce::File& parent, const juce::String& typedName, presetfile::NameRefusal* why = nullptr);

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

    /** True while the list check has files to read or lists to follow. */
    bool isCheckingLists() const { return listCheck.isBusy(); }

    /** Drops from the lists the files whose kept summary says they are no preset, telling
        the listeners of each list that changed. Called by the list check on its thread. */
    void dropListedNonPresets();

    /** Drops a listed preset that is gone from the disk from the lists and the recent list
        (found gone by a pick in a menu), telling userListChanged; when it was the current
        preset, there is none afterwards. False when the file is there, or was not listed.
        Message thread. */
    bool dropGonePreset (const juce::File& file);
    void saveRecentList();

    /** The "init" preset in the FACTORY root, whether it exists or not. */
    juce::File getInitPresetFile() const;

    static juce::String getDefaultPreset (juce::PropertiesFile& settings, const juce::String& key);

    //==============================================================================
    /** Appends the pieces' elements and, when there is a current preset, "lastPreset". */
    void getStateXml (juce::XmlElement& parent);

    /** Applies a preset or a saved state. ownLastPreset chooses this manager's "lastPreset"
        element when the state holds those of several managers: unset = the first one found,
        null = none. The file may be empty. True when anything was applied. */
    bool setStateXml (juce::XmlElement& element, const juce::File& file,
                      std::optional<const juce::XmlElement*> ownLastPreset = std::nullopt);

    //==============================================================================
    /** A preset checked on its way in: its parsed root, or null and why it was refused. */
    struct CheckedPreset
    {
        std::unique_ptr<juce::XmlElement> root;
        presetfile::Refusal refusal = presetfile::Refusal::none;
    };

    /** Reads and checks a preset file wherever it lies, as isValidPresetFile does (a regular,
        visible file within the size cap, safe to parse, under the state root tag, holding
        something a piece reads), saying why it was refused. */
    CheckedPreset checkPresetFile (const juce::File& file) const;

    /** Loads a preset file from anywhere (one dropped on the editor) as one undo step, read
        through the same checks as any preset and refused when a piece refuses its element.
        Inside the roots it becomes the current preset, as loadPresetFile makes it; elsewhere
        its content is applied as a pasted state is, and the current preset stays (only a file
        inside the roots may become the one a save writes). The current preset while it is
        clean is not loaded again. Message thread. */
    presetfile::Refusal loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& undoManager);

    /** What a load asks of a checked preset's root beyond checkPresetFile: none when some piece
        finds its element in it and none refuses its own, nothingReadable when no piece finds
        one, damaged when a piece refuses its element. */
    presetfile::Refusal checkPieces (const juce::XmlElement& root) const;

    /** readValidPresetText, saying why a text was refused. */
    CheckedPreset checkPresetText (const juce::String& text) const;

    bool isValidPresetFile (const juce::File& file) const;
    /** The parsed root of a file that passes isValidPresetFile, or null: the file is read once. */
    std::unique_ptr<juce::XmlElement> readValidPresetFile (const juce::File& file) const;
    /** The parsed root of a whole state given as text from outside (the clipboard), or null:
        no longer than a preset file may be, safe to parse, under the state root tag, holding an
        element of every registered piece (a missing one would fall back to its default) and
        none that its piece refuses. */
    std::unique_ptr<juce::XmlElement> readValidPresetText (const juce::String& text) const;
    /** The current state as a preset's root without a file: the state root tag with the author
        and the description (each when not empty) and every piece's element. */
    std::unique_ptr<juce::XmlElement> createStateDocument();
    juce::String readDescription (const juce::XmlElement& root) const;
    juce::String readAuthor (const juce::XmlElement& root) const;
    /** What the preset lists show of a file: whether isValidPresetFile passes it and some
        piece finds its element in it (a file a load would take, as far as that tells: whether
        a piece refuses its element only the load finds), with the author and description its
        root gives. A plain preset (see scanPlainXml) holding the first piece's element is read
        in one quick pass over its bytes, any other file through checkPresetFile. Any thread
        but the audio thread. */
    PresetSummary readPresetSummary (const juce::File& file) const;
    juce::String readPresetDescription (const juce::File& file) const;
    juce::String readPresetAuthor (const juce::File& file) const;

    /** True when the file lies below one of the three roots. */
    bool isInsideRoots (const juce::File& file) const;
    /** True when the file lies below neither the factory nor the designers root: one of the
        user's own, which "Save" may write over. */
    bool isUserFile (const juce::File& file) const;
    /** True when the file lies below a root and writing it lands inside that root once links
        are resolved. */
    bool isWritableInsideRoots (const juce::File& file) const;

    void presetStateChanged (PresetStateManager*) override;

    //==============================================================================
    /** The undoable load of a preset file, holding the document the load parsed: perform
        applies it, undo puts back the snapshot taken before it. */
    class LoadPresetFileAction : public juce::UndoableAction
    {
    public:
        LoadPresetFileAction (PresetFileManager& manager, const juce::File& file, std::unique_ptr<juce::XmlElement> preset);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        PresetFileManager& manager;
        const juce::File file;
        const std::unique_ptr<const juce::XmlElement> preset;
    };

    /** The undoable application of a whole state that comes from no file (a paste): perform
        applies it, leaving the current preset as it is; undo puts back the snapshot taken before. */
    class ApplyStateAction : public juce::UndoableAction
    {
    public:
        ApplyStateAction (PresetFileManager& manager, std::unique_ptr<juce::XmlElement> state);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        PresetFileManager& manager;
        const std::unique_ptr<const juce::XmlElement> state;
    };

    /** Applies a state from readValidPresetText as one undo step of its own. Message thread. */
    void applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& undoManager);

    //==============================================================================
    /** Everything the manager holds now, whole (see PresetSnapshot). Not on the audio thread. */
    PresetSnapshot takeSnapshot();

    /** Puts a snapshot back, for an undo step: the pieces' state, the current preset (first in
        the recent list again when it changes; none when its file is gone), its dirty flag,
        author, description and clean state. What it changes is no edit: nothing of it is told
        as one later, nor written into the undo history. Message thread. */
    void restoreSnapshot (const PresetSnapshot& snapshot);

    /** Called by the processor's history before and after an undo or a redo, under the state
        lock. The changes the step made are no edits: their notices are dropped. A step that put
        a whole state in place (a load, a paste, an A/B switch) brought its own dirty flag back;
        after any other step the preset is dirty exactly when its state differs from the one it
        had when it was last clean. Message thread. */
    void historyMoveBegins() noexcept { stateAppliedDuringHistoryMove = false; }
    void historyMoveEnded();

    /** After a whole state came in from outside, under the state lock: when the preset is not
        dirty, the state now is the one later changes are measured against (an instance that
        starts without a preset has one too). */
    void keepStateAsCleanUnlessDirty();

    //==============================================================================
    /** The author and the description the next save writes, as a restore or a load left
        them or the save dialog set them. Taken and set under the state lock, since a host's
        restore writes them on its own thread; setting them marks nothing dirty. */
    void setPresetInfo (const juce::String& author, const juce::String& description);
    juce::String getPresetAuthor() const;
    juce::String getPresetDescription() const;

    //==============================================================================
    // Hold the state lock to use these directly: a host's restore writes them on its own
    // thread.
    juce::String currentFile;
    juce::StringArray factoryList, designersList, userList, recentList;
    juce::File factoryRoot, designersRoot, userRoot;
    // Written under the state lock; atomic so that a glance from any thread is safe. What a
    // save stores is isDirty(), which also counts a change still on its way.
    std::atomic<bool> presetDirty { false };

    /** Copies taken under the state lock: safe on any thread but the audio thread. */
    juce::String getCurrentFile() const;
    juce::StringArray getFactoryList() const;
    juce::StringArray getDesignersList() const;
    juce::StringArray getUserList() const;
    juce::StringArray getRecentList() const;

    /** The current preset was changed after it was loaded, or a change is still on its way
        (a parameter moved off the message thread is told a poll interval later). */
    bool isDirty() const;

    const juce::String& getExtension() const noexcept { return extension; }
    /** The folders of the product's own data inside the roots: no banks while they hold no
        preset. */
    ProductDataFolders& getProductDataFolders() noexcept { return productDataFolders; }
    const ProductDataFolders& getProductDataFolders() const noexcept { return productDataFolders; }
    /** False for a folder of the product's own data that holds no preset anywhere below (see
        ProductDataFolders); walks the folder, so meant for a listing thread. */
    bool isBank (const juce::File& folder) const { return productDataFolders.isBank (folder, extension); }
    /** The processor's state lock: hold it to read the current preset and the lists from a
        thread that may meet a host's save or restore. */
    juce::CriticalSection& getStateLock() const noexcept;
    int getMaxRecentFiles() const noexcept { return juce::jmax (1, maxRecentFiles); }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

private:
    juce::StringArray scan (const juce::File& root) const;
    /** The root's preset files by name, opening none, without those known to be no presets;
        those never read are added to unread. lookAtFiles false: by the folders' listings
        alone, no look at each file, so nothing is known of any (all listed, all unread). */
    juce::StringArray listNames (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found,
                                 bool lookAtFiles) const;
    juce::String getSettingsKey() const;
    std::unique_ptr<juce::XmlElement> readSettingsValue() const;
    /** Writes the manager's settings value back with its children of that tag replaced by
        one holding the attribute. */
    void replaceSettingsChild (const juce::String& tag, const juce::String& attribute, const juce::String& text);
    void moveToFrontOfRecentList (const juce::String& path);
    void readRecentListFromSettings();
    void loadDefaultPreset();
    void setDirty (bool dirty);
    /** The preset as it is now is the clean one: the flag goes and the state is kept to measure
        later changes against. Under the state lock. */
    void markClean();
    /** Marks the preset dirty exactly when the state differs from the one kept when it was last
        clean; leaves the flag alone when none was kept. Under the state lock. */
    void measureDirtyAgainstCleanState();
    /** Every piece's element in a new "state" element. */
    std::unique_ptr<juce::XmlElement> createPiecesState();
    /** The parameter values a load or a snapshot set go into the tree's state unrecorded. */
    void takeLiveValuesIntoTree();
    /** The pieces' changes still on their way came from the load or restore that just ran. */
    void discardPendingChanges();

    /** The parsed root of a file that may be applied, or null. */
    std::unique_ptr<juce::XmlElement> readLoadablePreset (const juce::File& file) const;
    bool piecesAccept (const juce::XmlElement& root) const;
    /** Appends the author, the description and every piece's element to a preset's root. */
    void appendPresetContent (juce::XmlElement& root);
    /** setStateXml; fileIsLoadable says the caller has just found the file to be a valid
        preset inside the roots, so it is not read again. */
    bool applyStateXml (juce::XmlElement& element, const juce::File& file,
                        std::optional<const juce::XmlElement*> ownLastPreset, bool fileIsLoadable);
    PresetStateManager* getFirstPiece() const { return stateManagers.isEmpty() ? nullptr : stateManagers.getFirst().get(); }
    /** The root's own attribute when not empty, else that of the first piece's element. */
    juce::String readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const;

    const juce::XmlElement* findLastPresetElement (const juce::XmlElement& element) const;
    std::optional<juce::File> findTarget (const juce::XmlElement& element, std::optional<const juce::XmlElement*> ownLastPreset,
                                          bool& savedDirty) const;
    juce::File resolveLegacyPath (const juce::String& path) const;

    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    // Under the state lock, through setPresetInfo and the getters.
    juce::String presetDescription, presetAuthor;
    // Under the state lock: the state the current preset had when it was last clean.
    std::shared_ptr<const juce::XmlElement> cleanState;
    bool stateAppliedDuringHistoryMove = false;
    MessageThreadListenerList<PresetFileManagerListener> listeners;
    PluginProcessor& processor;
    juce::UndoManager* undoManager;
    juce::Array<juce::WeakReference<PresetStateManager>> stateManagers;
    juce::PropertiesFile* settingsFile;
    juce::String extension;
    ProductDataFolders productDataFolders;
    int maxRecentFiles = 10;
    // Last: its thread reaches the manager until it is taken back, first thing in destruction.
    PresetListCheck listCheck { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileManager)
};
}
