#pragma once

#include <functional>

#include "core/state/PresetStateManager.h"
#include "engine/Wavetable.h"
#include "engine/WavetablePreloader.h"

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

    Threads: the wavetable menu, undo and redo switch the table on the message thread, while a
    host saves and restores the state on its own thread. Every call that switches, saves or
    restores takes the owner's state lock, given at construction (a lock of the loader's own
    without one), so they happen one at a time; getCurrentWavetable may be called from any
    thread but the audio thread. The rest is for the message thread.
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

    /** stateLock: the lock the owner saves and restores its state under, or null. */
    explicit WavetableLoader (juce::CriticalSection* stateLock = nullptr);
    ~WavetableLoader() override;

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (corvel::XmlNamesRead& names) const override;

    /** Makes the wavetable of path current; through an undoable action when undoManager is
        given. A relative or missing path falls back to its restored copy. */
    void loadWavetable (const juce::String& path, juce::UndoManager* undoManager);

    /** Where the restored copy of a file of the waves folder lives ("sub/bell.wav" becomes
        "sub/bell.wav.rest" in the restored folder). Empty for a file outside the waves folder
        or a copy that would land outside the restored folder. */
    juce::String getRestoredCopyPath (const juce::String& path) const;

    /** Named as a wavetable ("*.wav", "*.aif", "*.wave", "*.aiff", or one of them plus
        ".rest"), a regular file, and a WAV or AIFF file whose header gives a sample rate
        above 0 and exactly 2048 samples; judged by its first bytes alone (see
        WavetableFiles). */
    static bool isWavetableFile (const juce::File& file);

    static juce::String getWavetableWildcards();

    void setWavesFolder (const juce::File& folder)      { wavesFolder = folder.getFullPathName(); }
    void setRestoredFolder (const juce::File& folder)   { restoredFolder = folder.getFullPathName(); }
    const juce::String& getWavesFolder() const noexcept     { return wavesFolder; }
    const juce::String& getRestoredFolder() const noexcept  { return restoredFolder; }

    /** Every wavetable file of the waves folder, sub-folders included, in natural path order:
        the folder's one walk (bounded, never round a link loop, links followed wherever they
        lead but never into the system's folders; see corvel::folderscan), hidden files
        included, each file by isWavetableFile. Empty when the folder is not set or missing.
        The wavetable menu lists these, and the start-up loads them. Message thread. */
    juce::Array<juce::File> findWavetableFiles() const;

    /** Start-up: drops the current wavetable, takes both folders and makes the first
        wavetable file of the waves folder (in findWavetableFiles' order) current without undo
        (the empty path when there is none). The files are judged in order only up to that
        one; the others are judged and start loading on the preloader's thread, so creating
        the plug-in waits for the folder's names and the first table's header alone. */
    void setUpFolders (const juce::File& waves, const juce::File& restored);

    /** Waits until every wavetable file found by the last setUpFolders has started loading;
        true when they have. For callers without a message loop and tests. */
    bool waitUntilPreloaded (int timeoutMilliseconds) { return preloader.waitUntilDone (timeoutMilliseconds); }

    /** Drops the current wavetable (the cache keeps it). */
    void releaseCurrentWavetable();

    /** Any thread but the audio thread. */
    Wavetable::Ptr getCurrentWavetable() const;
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

    /** The files of the waves folder named as wavetables, in natural path order, unopened. */
    juce::Array<juce::File> findFilesNamedAsWavetables() const;

    juce::CriticalSection& getEditLock() const noexcept { return stateLock != nullptr ? *stateLock : ownLock; }

    juce::CriticalSection* const stateLock;
    mutable juce::CriticalSection ownLock;
    // Written under the edit lock and currentLock; the loader's own calls read it under the
    // edit lock, others under currentLock, which is held only to copy or swap the pointer.
    Wavetable::Ptr current;
    mutable juce::SpinLock currentLock;
    juce::String wavesFolder, restoredFolder;
    juce::SharedResourcePointer<WavetableCache> cache;
    WavetablePreloader preloader { *cache };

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
