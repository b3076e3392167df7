#pragma once

#include <functional>

#include "core/state/PresetStateManager.h"
#include "engine/Wavetable.h"

#include <juce_data_structures/juce_data_structures.h>

/**
    The wave-crusher's current wavetable as a piece of saved state ("MORPHWAVETABLE").

    It switches the wavetable (with undo from the interface), saves the current wavetable's
    path and samples into presets and the plug-in state, and, when a loaded state names a file
    that is gone, rebuilds it from the saved samples as a restored copy in the restored folder.
    A change message goes out once the new current wavetable has finished loading.

    Paths read from a state are untrusted: only relative paths without ".." are taken, so the
    file lies in the waves folder as written (links the user made there are followed for
    reading, as the folder's scan follows them); its restored copy must lie in the restored
    folder after links are resolved, and only well-formed sample data of at most one table is
    written, with the samples made safe for the engine (see Wavetable::makeSafe).

    Message thread only.
*/
class WavetableLoader : public corvel::PresetStateManager,
                        public juce::ChangeBroadcaster,
                        private Wavetable::Listener,
                        private juce::AsyncUpdater
{
public:
    /** Called on the message thread when the current wavetable changed or finished loading.
        For the engine, which is built on whatever thread the host creates the plug-in on:
        change listeners may only be added on the message thread. */
    std::function<void()> onCurrentChanged;

    WavetableLoader();
    ~WavetableLoader() override;

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;

    /** Makes the wavetable of path current; through an undoable action when undoManager is
        given. A relative or missing path falls back to its restored copy. */
    void loadWavetable (const juce::String& path, juce::UndoManager* undoManager);

    /** Where the restored copy of a file of the waves folder lives ("sub/bell.wav" becomes
        "sub/bell.wav.rest" in the restored folder). Empty for a file outside the waves folder
        or a copy that would land outside the restored folder. */
    juce::String getRestoredCopyPath (const juce::String& path) const;

    /** Named as a wavetable ("*.wav", "*.aif", "*.wave", "*.aiff", or one of them plus
        ".rest"), a regular file, and read by an audio reader at a sample rate above 0 with
        exactly 2048 samples. */
    bool isWavetableFile (const juce::File& file);

    static juce::String getWavetableWildcards();

    void setWavesFolder (const juce::File& folder)      { wavesFolder = folder.getFullPathName(); }
    void setRestoredFolder (const juce::File& folder)   { restoredFolder = folder.getFullPathName(); }
    const juce::String& getWavesFolder() const noexcept     { return wavesFolder; }
    const juce::String& getRestoredFolder() const noexcept  { return restoredFolder; }

    /** Every wavetable file of the waves folder, sub-folders included, in natural path order:
        the folder's one walk (bounded, never round a link loop, links followed wherever they
        lead but never into the system's folders; see corvel::folderscan), hidden files
        included, each file by isWavetableFile.
        Empty when the folder is not set or missing. The start-up and the wavetable menu both
        list these. Message thread. */
    juce::Array<juce::File> findWavetableFiles();

    /** Start-up: drops the current wavetable, takes both folders, starts loading every
        wavetable file of the waves folder (findWavetableFiles) and makes the first one current
        without undo (the empty path when there is none). Returns the files. */
    juce::Array<juce::File> setUpFolders (const juce::File& waves, const juce::File& restored);

    /** Drops the current wavetable (the cache keeps it). */
    void releaseCurrentWavetable();

    Wavetable::Ptr getCurrentWavetable() const { return current; }
    WavetableCache& getCache() noexcept { return *cache; }

    /** Longest a state save waits for a wavetable still loading. */
    static constexpr int saveWaitMilliseconds = 2000;

    /** Byte count of the largest "data" accepted: one table of floats. */
    static constexpr int maxDataBytes = Wavetable::tableSize * (int) sizeof (float);

    /** Decodes a "data" text; false (and dest untouched) unless the count before "." is a
        plain number from 1 to maxDataBytes, every character after it is of the alphabet, and
        there are as many characters as that count needs. */
    static bool decodeData (const juce::String& text, juce::MemoryBlock& dest);

    class LoadWavetableAction : public juce::UndoableAction
    {
    public:
        LoadWavetableAction (WavetableLoader& loader, const juce::String& newPath, const juce::String& oldPath);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }

    private:
        WavetableLoader& loader;
        const juce::String newPath, oldPath;
    };

private:
    void notifyCurrentChanged();
    void handleAsyncUpdate() override;

    void wavetableLoaded (Wavetable&) override;
    void setCurrent (Wavetable::Ptr newCurrent);
    void stopListening();
    juce::String currentLoadedPath() const;

    /** Writes the restored copy from the data; false when nothing was written. */
    bool writeRestoredCopy (const juce::File& copy, const juce::MemoryBlock& data) const;

    Wavetable::Ptr current;
    juce::String wavesFolder, restoredFolder;
    juce::AudioFormatManager formatManager;
    juce::SharedResourcePointer<WavetableCache> cache;

    Wavetable::Ptr listenedTo;

    // The saved element of the last state load, kept while its wavetable has no samples of
    // its own to save, so that saving again does not replace good data by zeros.
    struct UnresolvedState
    {
        Wavetable::Ptr wavetable;
        juce::String path, data;
    } unresolved;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableLoader)
};
