#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/LastPresetElement.h"
#include "core/presets/PresetDirtyTracker.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileMark.h"
#include "core/presets/PresetFileRead.h"
#include "core/presets/PresetFileTrail.h"
#include "core/presets/PresetReadHandOff.h"
#include "core/presets/PresetSnapshot.h"
#include "core/presets/ProcessorStateAccess.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace corvel
{
class PresetFileChecker;
class PresetLists;
class PresetRoots;

/**
    The current preset of one family of presets, and the state put in place as it changes: loads
    a checked preset file (as one undo step when asked), the next or previous one, one dropped
    from anywhere, a pasted state; applies and writes the state a host saves; takes and puts back
    snapshots for undo steps and the A/B slots; and keeps the preset in use with its author and
    description, and its dirty flag (PresetDirtyTracker).

    The preset in use is the file the sound came from, followed through this instance's renames
    and its own saves in place (PresetFileTrail), or none: a path alone never names it. A load
    names the file it read; an undo or redo step, an A/B switch and a restored state name their
    file only once a look at the disk finds it there as it was (its bytes' digest), and else
    none, the sound staying as it is. Every file it makes the preset in use lies inside the roots
    and passed the checked reading.

    No file is read or looked at while the state lock is held, nor on the message thread: loads
    and looks read on threads of their own (PresetReadHandOff), and a host's restore reads what
    its state names before the lock is taken (prepareRestore).

    Threads: the editor calls it on the message thread; a host restores or saves its state on
    its own thread (prepareRestore and restoreState, getStateXml). The state is written under the
    processor's state lock, which it takes itself; presetLoaded is heard on the message thread.
*/
class CurrentPreset : private juce::AsyncUpdater
{
public:
    CurrentPreset (const ProcessorStateAccess& processor, const PresetRoots& roots, const PresetFileChecker& checker,
                   PresetLists& lists, const juce::Array<juce::WeakReference<PresetStateManager>>& pieces);
    ~CurrentPreset() override;

    /** Called first whenever a preset or a state is applied; may rewrite the root in place. */
    std::function<void (juce::XmlElement& root, const juce::File& file)> stateUpgrader;

    /** The preset in use's full path, empty when there is none, as a copy taken under the
        state lock (a host's restore writes it on its own thread): safe on any thread but the
        audio thread. */
    juce::String getPath() const;
    /** The preset in use with the digest of its file's bytes; names no file when there is none. */
    PresetFileMark getMark() const;

    /** A preset file renamed by this instance: the preset in use, and every step or slot that
        names it, follow it. */
    void followRenamedFile (const juce::File& from, const juce::File& to);
    /** A preset file deleted by this instance: the preset in use and every step or slot that
        names it name none afterwards, told to presetLoaded's listeners when tell is true. True
        when it was the preset in use. */
    bool forgetDeletedFile (const juce::File& file, bool tell);
    /** A preset file found gone: when it was the preset in use there is none afterwards, told
        to presetLoaded's listeners when tell is true. True when it was. */
    bool forgetFile (const juce::File& file, bool tell);
    /** A preset's author and description, as a save writes them. */
    struct PresetInfo
    {
        juce::String author, description;
    };

    /** This instance wrote the current state to the file, with the author and description of
        info when given, which held the bytes of digest before (0: nothing was there) and holds
        those of digest after now: it is the preset in use, clean, with that author and
        description; written over the preset in use, it is a save in place, which the steps
        and slots that name that preset follow. */
    void followSavedFile (const juce::File& file, juce::uint64 before, juce::uint64 after, const PresetInfo* info = nullptr);

    /** The processor's state lock, under which the current preset is written. */
    juce::CriticalSection& getStateLock() const noexcept;

    /** The current preset was changed after it was loaded, or a change is still on its way
        (a parameter moved off the message thread is told a poll interval later). */
    bool isDirty() const { return dirtyTracker.isDirty(); }

    PresetDirtyTracker& getDirtyTracker() noexcept { return dirtyTracker; }
    const PresetDirtyTracker& getDirtyTracker() const noexcept { return dirtyTracker; }

    /** The file and its name; an empty file when there is no current preset now. A load, a
        restore or an undo that changes the current preset sends it; a change of the dirty
        flag sends the dirty tracker's presetDirtyChanged. */
    MessageThreadBroadcaster<const juce::File&, const juce::String&> presetLoaded;

    /** Sends presetLoaded and then presetDirtyChanged for the current preset, when there is
        one, to every subscriber: a listener calls it once it has subscribed, to hear where
        things stand. Any thread but the audio thread (the host programs ask on the thread that
        builds the instance): the events are heard on the message thread. */
    void tellCurrentPreset();

    /** Told once a load ended: none when it was applied, else why it was refused. Not told
        when the preset was the current one while clean (nothing to do), when a later load or
        state replaced it, nor while its read never returns. */
    using WhenLoaded = std::function<void (presetfile::Refusal)>;

    /** Applies a preset file; with an undo manager the load becomes one undo step. The file is
        read and checked on a thread of its own; the load waits for it a short while
        (PresetReadHandOff::getWaitMs) and else ends later on the message thread, the
        sound and the name staying as they were meanwhile; a later load replaces it. Refused
        with nothing changed when the file is not a valid preset or is broken, and without a word
        for a file outside the roots; nothing happens for the current preset while it is clean. Message thread, holding no
        state lock. */
    void loadPresetFile (const juce::File& file, juce::UndoManager* undoManager, WhenLoaded whenDone = {});

    /** Reads and applies a preset file on the calling thread, without undo: the default preset
        an instance starts with. Holding no state lock. */
    void loadPresetFileHere (const juce::File& file);

    /** Loads the next (+1) or previous (-1) preset across the user, factory and designer
        lists, with undo. Message thread, holding no state lock. */
    void loadAdjacentPreset (int step);

    /** The processor's undo manager, which the loads the user asks for go through. */
    juce::UndoManager& getUndoManager() const noexcept;

    /** Loads a preset file from anywhere (one dropped on the editor) as one undo step, read
        through the same checks as any preset (and as loadPresetFile does) and refused when a
        piece refuses its element. Inside the roots it becomes the current preset, as
        loadPresetFile makes it; elsewhere its content is applied as a pasted state is, and the
        current preset stays (only a file inside the roots may become the one a save writes).
        The current preset while it is clean is not loaded again. Message thread, holding no
        state lock. */
    void loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& undoManager, WhenLoaded whenDone);

    /** Applies a state from PresetFileChecker::readValidPresetText as one undo step of its own.
        Message thread. */
    void applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& undoManager);

    /** Appends the pieces' elements and, when there is a preset in use, "lastPreset". */
    void getStateXml (juce::XmlElement& parent);

    /** What a restore of a state needs of the disk, read before the state lock is taken. A
        state that holds every piece's element (every state this version writes) needs nothing:
        the preset it names is claimed, and looked at later by confirmName. An older state
        lacking some piece's element is applied over the preset it names, which is then read
        here. */
    struct PreparedRestore
    {
        /** The state names a preset (whether it is there or not). */
        bool namesPreset = false;
        bool savedDirty = false;
        /** The preset as the state names it, to be looked at. */
        PresetFileMark named;
        /** For an older state: the file found, with its checked document (none found: no file). */
        PresetFileMark found;
        std::unique_ptr<juce::XmlElement> document;
    };

    /** Finds the preset a saved state names, reading it (on the calling thread) only for an
        older state. ownLastPreset chooses this family's "lastPreset" element when the state
        holds those of several families: unset = the first one found, null = none. Holding no
        state lock. */
    PreparedRestore prepareRestore (const juce::XmlElement& state, std::optional<const juce::XmlElement*> ownLastPreset) const;

    /** Applies a saved state (a host's restore, a restart): the pieces as the state has them,
        and the preset it names as the preset in use once it is found there as the state had it
        (at once for an older state that prepareRestore read, else once confirmName looked),
        else none. True when anything was applied. Any thread but the audio thread. */
    bool restoreState (juce::XmlElement& state, PreparedRestore prepared);

    /** prepareRestore, then restoreState. Holding no state lock. */
    bool setStateXml (juce::XmlElement& state, std::optional<const juce::XmlElement*> ownLastPreset = std::nullopt);

    /** Appends the author, the description (those of info when given) and every piece's
        element to a preset's root. */
    void appendPresetContent (juce::XmlElement& root, const PresetInfo* info = nullptr);

    /** The current state as a preset's root without a file: the state root tag with the author
        and the description (each when not empty) and every piece's element. */
    std::unique_ptr<juce::XmlElement> createStateDocument();

    /** Everything held now, whole (see PresetSnapshot). Not on the audio thread. */
    PresetSnapshot takeSnapshot();

    /** Puts a snapshot back, for an undo step or an A/B slot: the pieces' state, the preset in
        use (first in the recent list again when it changes; see confirmName), its dirty flag,
        author, description and clean state. What it changes is no edit: nothing of it is told
        as one later, nor written into the undo history. Message thread. */
    void restoreSnapshot (const PresetSnapshot& snapshot);

    /** Looks at the file a step put back or a restored state names (restoreSnapshot, a redo of
        a load, restoreState), and makes it the preset in use when it is there as it was (for a
        saved state: at its path, or where this instance renamed it to or saved it over since),
        else leaves none. Runs by itself soon after; whoever ran a step calls it once the state
        lock is free, so the name is there at once on a disk that answers. Message thread,
        holding no state lock. */
    void confirmName();

    /** The author and the description the next save writes, as a restore or a load left
        them or the save dialog set them. Taken and set under the state lock, since a host's
        restore writes them on its own thread; setting them marks nothing dirty. */
    void setPresetInfo (const juce::String& author, const juce::String& description);
    juce::String getPresetAuthor() const;
    juce::String getPresetDescription() const;

    /** Drops the events and the reads still pending; the owner's destructor calls it first. */
    void detachEvents();

    //==============================================================================
    /** The undoable load of a preset file, holding the document the load read: perform applies
        it, undo puts back the snapshot taken before it. A redo names the file the document came
        from as confirmName finds it (by its new name after a rename by this instance), and else
        no file: a save after it never writes where the user renamed, deleted or saved another
        preset meanwhile. */
    class LoadPresetFileAction : public juce::UndoableAction
    {
    public:
        LoadPresetFileAction (CurrentPreset& current, const PresetFileMark& loaded, std::unique_ptr<juce::XmlElement> preset);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        CurrentPreset& current;
        const PresetFileMark loaded;
        const std::unique_ptr<const juce::XmlElement> preset;
        bool performedBefore = false;
    };

    /** The undoable application of a whole state that comes from no file (a paste): perform
        applies it, leaving the current preset as it is; undo puts back the snapshot taken before. */
    class ApplyStateAction : public juce::UndoableAction
    {
    public:
        ApplyStateAction (CurrentPreset& current, std::unique_ptr<juce::XmlElement> state);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        CurrentPreset& current;
        const std::unique_ptr<const juce::XmlElement> state;
    };

private:
    void handleAsyncUpdate() override;

    /** Reads the file for a load (see loadPresetFile), unless it is the current preset while
        clean; fromAnywhere: a file that may lie outside the roots (loadPresetFromAnywhere). */
    void startLoad (const juce::File& file, juce::UndoManager* undoManager, WhenLoaded whenDone, bool fromAnywhere);
    /** What a load does with its read: refuses it, saying why, or applies it (with an undo
        step when asked) and says none; nothing, and unset, when a state came since it began
        (stateChangesAtStart). Holding no state lock. */
    std::optional<presetfile::Refusal> applyLoadedRead (const juce::File& file, juce::int64 trailStepAtStart, juce::uint64 stateChangesAtStart,
                                         PresetFileRead::Result& read, juce::UndoManager* undoManager, bool fromAnywhere);
    /** A preset's document applied as the preset in use, named by the mark: at once when the
        mark is that of the read which gave the document and nothing happened to the file
        since, else once confirmName finds it. Under the state lock. */
    void applyPresetDocument (juce::XmlElement& root, const PresetFileMark& mark, bool justRead);
    /** Hands the state to every piece still alive; true when any found its part. Under the
        state lock. */
    bool restorePieces (const juce::XmlElement& state);
    /** A pasted state: the pieces, the current preset unchanged, measured against its clean
        state. False when no piece found anything in it. */
    bool applyPastedState (juce::XmlElement& state);
    /** The load of a checked preset inside the roots as one undo step. */
    void performLoad (const PresetFileMark& mark, std::unique_ptr<juce::XmlElement> preset, juce::UndoManager& undoManager);

    /** The file of the mark is the preset in use now, first in the recent list. Under the state lock. */
    void nameFile (const PresetFileMark& mark);
    /** A step or a state names the mark's file, not yet looked at: no preset is in use until
        confirmName finds it (none at all for a mark of no file). Any thread; under the state
        lock. */
    void claimName (const PresetFileMark& mark);
    /** No preset is in use. Under the state lock. */
    void nameNone();
    /** The name a snapshot or a saved state gets: the preset in use, or the one claimed. Under
        the state lock. */
    PresetFileMark claimedMark() const;
    /** The parameter values a load or a snapshot set go into the tree's state unrecorded. */
    void takeLiveValuesIntoTree();
    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    juce::CriticalSection& stateLock;
    // The preset in use's full path, empty when there is none, and its file's digest. Under
    // the state lock.
    juce::String path;
    juce::uint64 digest = 0;
    // The file a step put back names until confirmName has looked at it. Under the state lock.
    std::optional<PresetFileMark> unconfirmed;
    // What this instance did to preset files. Under the state lock.
    PresetFileTrail trail;
    // Counts the states put in place (loads, restores, steps, pastes): a load whose read ends
    // after another state came is dropped. Under the state lock.
    juce::uint64 stateChanges = 0;
    juce::AudioProcessorValueTreeState& parameterTree;
    juce::UndoManager& undoManager;
    const juce::String stateRootTag;
    const PresetRoots& roots;
    const PresetFileChecker& checker;
    PresetLists& lists;
    const juce::Array<juce::WeakReference<PresetStateManager>>& pieces;
    const LastPresetElement lastPreset;
    // Under the state lock, through setPresetInfo and the getters.
    juce::String presetDescription, presetAuthor;
    // After path, which it reads.
    PresetDirtyTracker dirtyTracker;
    // The message thread's: the read a load waits for, and the look confirmName waits for.
    PresetReadHandOff loadRead, nameLook;
    // The claim nameLook is looking at. Message thread.
    std::optional<PresetFileMark> lookedAt;

    /** Looks at the claim's candidates from the index on (see PresetFileTrail::candidatesFor). */
    void lookAt (const PresetFileMark& claimed, std::vector<PresetFileMark> candidates, size_t index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurrentPreset)
};
}
