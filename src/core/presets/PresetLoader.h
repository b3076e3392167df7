#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/LastPresetElement.h"
#include "core/presets/PresetDirtyTracker.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetSnapshot.h"
#include "core/state/PresetStateManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace corvel
{
class PluginProcessor;
class PresetFileChecker;
class PresetLists;
class PresetRoots;

/**
    Puts presets and states in place and keeps the current preset: loads a checked preset file
    (as one undo step when asked), the next or previous one, one dropped from anywhere, a
    pasted state; applies and writes the state a host saves; takes and puts back snapshots for
    undo steps; and keeps the current file with its author and description, and its dirty flag
    (PresetDirtyTracker).

    Every file it makes the current preset lies inside the roots and passed the checked reading.

    Threads: the editor calls it on the message thread; a host restores or saves its state on
    its own thread (setStateXml, getStateXml). Everything runs under the processor's state lock,
    which it takes itself; presetLoaded is heard on the message thread.
*/
class PresetLoader
{
public:
    PresetLoader (PluginProcessor& processor, const PresetRoots& roots, const PresetFileChecker& checker, PresetLists& lists,
                  const juce::Array<juce::WeakReference<PresetStateManager>>& pieces);

    /** See PresetFileManager::stateUpgrader. */
    std::function<void (juce::XmlElement& root, const juce::File& file)> stateUpgrader;

    // Hold the state lock to use it directly: a host's restore writes it on its own thread.
    juce::String currentFile;

    /** The file and its name; an empty file when there is no current preset now. */
    MessageThreadBroadcaster<const juce::File&, const juce::String&> presetLoaded;

    PresetDirtyTracker& getDirtyTracker() noexcept { return dirtyTracker; }
    const PresetDirtyTracker& getDirtyTracker() const noexcept { return dirtyTracker; }

    /** See PresetFileManager::tellCurrentPreset. */
    void tellCurrentPreset();

    /** See PresetFileManager::loadPresetFile, loadAdjacentPreset and loadPresetFromAnywhere. */
    void loadPresetFile (const juce::File& file, juce::UndoManager* undoManager);
    void loadAdjacentPreset (int step);
    presetfile::Refusal loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& undoManager);
    /** See PresetFileManager::applyStateUndoably. */
    void applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& undoManager);

    /** See PresetFileManager::getStateXml and setStateXml. */
    void getStateXml (juce::XmlElement& parent);
    bool setStateXml (juce::XmlElement& element, const juce::File& file,
                      std::optional<const juce::XmlElement*> ownLastPreset = std::nullopt);

    /** Appends the author, the description and every piece's element to a preset's root. */
    void appendPresetContent (juce::XmlElement& root);
    /** See PresetFileManager::createStateDocument. */
    std::unique_ptr<juce::XmlElement> createStateDocument();

    /** See PresetFileManager::takeSnapshot and restoreSnapshot. */
    PresetSnapshot takeSnapshot();
    void restoreSnapshot (const PresetSnapshot& snapshot);

    /** See PresetFileManager::setPresetInfo. */
    void setPresetInfo (const juce::String& author, const juce::String& description);
    juce::String getPresetAuthor() const;
    juce::String getPresetDescription() const;

    /** A copy taken under the state lock. */
    juce::String getCurrentFile() const;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

    //==============================================================================
    /** The undoable load of a preset file, holding the document the load parsed: perform
        applies it, undo puts back the snapshot taken before it. */
    class LoadPresetFileAction : public juce::UndoableAction
    {
    public:
        LoadPresetFileAction (PresetLoader& loader, const juce::File& file, std::unique_ptr<juce::XmlElement> preset);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        PresetLoader& loader;
        const juce::File file;
        const std::unique_ptr<const juce::XmlElement> preset;
    };

    /** The undoable application of a whole state that comes from no file (a paste): perform
        applies it, leaving the current preset as it is; undo puts back the snapshot taken before. */
    class ApplyStateAction : public juce::UndoableAction
    {
    public:
        ApplyStateAction (PresetLoader& loader, std::unique_ptr<juce::XmlElement> state);
        bool perform() override;
        bool undo() override;

        PresetSnapshot previous;

    private:
        PresetLoader& loader;
        const std::unique_ptr<const juce::XmlElement> state;
    };

private:
    /** setStateXml; fileIsLoadable says the caller has just found the file to be a valid
        preset inside the roots, so it is not read again. */
    bool applyStateXml (juce::XmlElement& element, const juce::File& file,
                        std::optional<const juce::XmlElement*> ownLastPreset, bool fileIsLoadable);
    /** The load of a checked preset inside the roots as one undo step. */
    void performLoad (const juce::File& file, std::unique_ptr<juce::XmlElement> preset, juce::UndoManager& undoManager);
    /** The parameter values a load or a snapshot set go into the tree's state unrecorded. */
    void takeLiveValuesIntoTree();
    bool isDirty() const { return dirtyTracker.isDirty(); }

    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    PluginProcessor& processor;
    const PresetRoots& roots;
    const PresetFileChecker& checker;
    PresetLists& lists;
    const juce::Array<juce::WeakReference<PresetStateManager>>& pieces;
    const LastPresetElement lastPreset;
    // Under the state lock, through setPresetInfo and the getters.
    juce::String presetDescription, presetAuthor;
    // After currentFile, which it reads.
    PresetDirtyTracker dirtyTracker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLoader)
};
}
