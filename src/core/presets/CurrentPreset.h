#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/platform/FileIdentity.h"
#include "core/presets/LastPresetElement.h"
#include "core/presets/PresetDirtyTracker.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetSnapshot.h"
#include "core/presets/ProcessorStateAccess.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <map>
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
    snapshots for undo steps; and keeps the current file with its author and description, and
    its dirty flag (PresetDirtyTracker).

    Every file it makes the current preset lies inside the roots and passed the checked reading.

    Threads: the editor calls it on the message thread; a host restores or saves its state on
    its own thread (setStateXml, getStateXml). Everything runs under the processor's state lock,
    which it takes itself; presetLoaded is heard on the message thread.
*/
class CurrentPreset
{
public:
    CurrentPreset (const ProcessorStateAccess& processor, const PresetRoots& roots, const PresetFileChecker& checker,
                   PresetLists& lists, const juce::Array<juce::WeakReference<PresetStateManager>>& pieces);

    /** Called first whenever a preset or a state is applied; may rewrite the root in place. */
    std::function<void (juce::XmlElement& root, const juce::File& file)> stateUpgrader;

    /** The current preset's full path, empty when there is none, as a copy taken under the
        state lock (a host's restore writes it on its own thread): safe on any thread but the
        audio thread. */
    juce::String getPath() const;

    /** A preset file renamed: when it is the current preset, the current preset follows it; an
        undo step's load that redoes names it by its new name (see LoadPresetFileAction). */
    void followRenamedFile (const juce::File& from, const juce::File& to);
    /** A preset file deleted, or found gone: when it was the current preset there is none
        afterwards, told to presetLoaded's listeners when tell is true. True when it was. */
    bool forgetFile (const juce::File& file, bool tell);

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

    /** Sends presetLoaded and then presetDirtyChanged for the current preset, when its file is
        there, to every subscriber: a listener calls it once it has subscribed, to hear where
        things stand. Any thread but the audio thread (the host programs ask on the thread that
        builds the instance): the events are heard on the message thread. */
    void tellCurrentPreset();

    /** Applies a preset file; with an undo manager the load becomes one undo step. Refused
        quietly when the file is not a valid preset inside the roots, is broken, or is the
        current preset while it is clean. */
    void loadPresetFile (const juce::File& file, juce::UndoManager* undoManager);

    /** Loads the next (+1) or previous (-1) preset across the user, factory and designer
        lists, with undo. */
    void loadAdjacentPreset (int step);

    /** The processor's undo manager, which the loads the user asks for go through. */
    juce::UndoManager& getUndoManager() const noexcept;

    /** Loads a preset file from anywhere (one dropped on the editor) as one undo step, read
        through the same checks as any preset and refused when a piece refuses its element.
        Inside the roots it becomes the current preset, as loadPresetFile makes it; elsewhere
        its content is applied as a pasted state is, and the current preset stays (only a file
        inside the roots may become the one a save writes). The current preset while it is
        clean is not loaded again. Message thread. */
    presetfile::Refusal loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& undoManager);

    /** Applies a state from PresetFileChecker::readValidPresetText as one undo step of its own.
        Message thread. */
    void applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& undoManager);

    /** Appends the pieces' elements and, when there is a current preset, "lastPreset". */
    void getStateXml (juce::XmlElement& parent);

    /** Applies a preset or a saved state. ownLastPreset chooses this family's "lastPreset"
        element when the state holds those of several families: unset = the first one found,
        null = none. The file may be empty. True when anything was applied. */
    bool setStateXml (juce::XmlElement& element, const juce::File& file,
                      std::optional<const juce::XmlElement*> ownLastPreset = std::nullopt);

    /** Appends the author, the description and every piece's element to a preset's root. */
    void appendPresetContent (juce::XmlElement& root);

    /** The current state as a preset's root without a file: the state root tag with the author
        and the description (each when not empty) and every piece's element. */
    std::unique_ptr<juce::XmlElement> createStateDocument();

    /** Everything held now, whole (see PresetSnapshot). Not on the audio thread. */
    PresetSnapshot takeSnapshot();

    /** Puts a snapshot back, for an undo step: the pieces' state, the current preset (first in
        the recent list again when it changes; none when its file is gone), its dirty flag,
        author, description and clean state. What it changes is no edit: nothing of it is told
        as one later, nor written into the undo history. Message thread. */
    void restoreSnapshot (const PresetSnapshot& snapshot);

    /** The author and the description the next save writes, as a restore or a load left
        them or the save dialog set them. Taken and set under the state lock, since a host's
        restore writes them on its own thread; setting them marks nothing dirty. */
    void setPresetInfo (const juce::String& author, const juce::String& description);
    juce::String getPresetAuthor() const;
    juce::String getPresetDescription() const;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

    //==============================================================================
    /** The undoable load of a preset file, holding the document the load parsed: perform
        applies it, undo puts back the snapshot taken before it. A redo names the file the
        document came from while it is there as it was, by its new name when it was renamed
        since, and else no file: a save after it never writes where the user renamed, deleted
        or saved another preset meanwhile. */
    class LoadPresetFileAction : public juce::UndoableAction
    {
    public:
        LoadPresetFileAction (CurrentPreset& current, const juce::File& file, std::unique_ptr<juce::XmlElement> preset);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        CurrentPreset& current;
        const juce::File file;
        // Of the file as the load read it.
        const std::optional<FileIdentity> identity;
        const std::unique_ptr<const juce::XmlElement> preset;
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
    /** setStateXml; fileIsLoadable says the caller has just found the file to be a valid
        preset inside the roots, so it is not read again. */
    bool applyStateXml (juce::XmlElement& element, const juce::File& file,
                        std::optional<const juce::XmlElement*> ownLastPreset, bool fileIsLoadable);
    /** Where the file a load read is now: itself, or the file it was renamed to (renames
        followed one after the other), while it is the same file as it was; else no file. */
    juce::File findLoadedFile (const juce::File& loaded, const FileIdentity& identity) const;
    /** A preset's document applied as the preset of no file: the current preset is none. */
    void applyAsPresetOfNoFile (juce::XmlElement& element);
    /** The load of a checked preset inside the roots as one undo step. */
    void performLoad (const juce::File& file, std::unique_ptr<juce::XmlElement> preset, juce::UndoManager& undoManager);
    /** The parameter values a load or a snapshot set go into the tree's state unrecorded. */
    void takeLiveValuesIntoTree();
    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    juce::CriticalSection& stateLock;
    // The current preset's full path, empty when there is none. Under the state lock.
    juce::String path;
    // Every rename of a preset file while the instance lives, old path to new, for the loads
    // an undo step redoes. Under the state lock.
    std::map<juce::String, juce::String> renamedTo;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurrentPreset)
};
}
