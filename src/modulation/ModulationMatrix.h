#pragma once

#include "core/InstanceTick.h"
#include "core/NewestObjectHandover.h"
#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/state/PresetStateManager.h"
#include "core/ThreadRules.h"
#include "modulation/Modulation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qz
{
/** The identifiers of the modulation tree, shared by the engine and the editor. */
namespace ModulationIds
{
inline const juce::Identifier matrix { "matrix" };
inline const juce::Identifier connection { "connection" };
inline const juce::Identifier slot { "slot" };
inline const juce::Identifier source { "source" };
inline const juce::Identifier destination { "destination" };
inline const juce::Identifier depth { "depth" };
inline const juce::Identifier panning { "panning" };
inline const juce::Identifier bipolar { "bipolar" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier uuid { "uuid" };
}

/**
    The hub of the modulation system: knows every source by name and every modulatable
    parameter by ID, mirrors the "matrix" tree's "connection" children as Modulation objects,
    runs sources and connections for each block, and saves the tree as the "Modulations" piece.
    A source that no contributing connection reads and no interface shows skips the block
    (see ModulationSource).

    Threads: tree edits, loading and the connection objects' lifetime belong to the message
    thread. The audio thread works on an immutable list of connections that the message
    thread publishes whenever the list changes, through a NewestObjectHandover: the audio
    thread retires each list it is done with, and the message thread frees it, so no
    connection is ever destroyed on the audio thread and the audio thread never waits for a
    lock.

    Undoable edits of connections go through this class and find their connection by its
    "uuid", so they stay right after the tree was replaced by a preset or state load.
*/
class ModulationMatrix : public corvel::PresetStateManager,
                         public arbor::ValueTreeObjectList<Modulation, juce::DummyCriticalSection>,
                         private juce::AsyncUpdater
{
public:
    ModulationMatrix (juce::ValueTree& matrixTree, juce::UndoManager* undoManager);
    ~ModulationMatrix() override;

    //==============================================================================
    // Registration, while the processor is built.
    void addSource (ModulationSource* source);
    void addDestination (ExtendedParamWithIDModulatable* parameter);

    //==============================================================================
    // Queries and edits, message thread.
    ModulationSource* getSourceByName (const char* utf8Name) const;
    ModulationDestination* getDestinationByID (const juce::String& parameterID) const;

    static bool findModulation (const juce::ValueTree& matrixTree, const juce::String& sourceName,
                                const juce::String& parameterID);

    /** Connects a source to a parameter at full depth, filling the empty last row if there is
        one. Does nothing when the pair is connected already. Undoable. */
    void addModulation (const juce::String& sourceName, const juce::String& parameterID);

    /** Appends a connection with no source and no destination (a row still to be chosen);
        returns its child. Undoable. */
    juce::ValueTree addEmptyConnection();

    /** Sets one property of a connection, undoably when an undo manager is given. Repeated
        changes of the same property within one transaction undo as one step. */
    void setConnectionProperty (const juce::ValueTree& connection, const juce::Identifier& property,
                                const juce::var& value, juce::UndoManager* undo);

    /** Removes a connection. Undoable. */
    void removeConnection (const juce::ValueTree& connection);

    /** The child with that "uuid", or an invalid tree. */
    juce::ValueTree findConnectionByUuid (const juce::String& uuid) const;

    const juce::StringArray& getSourceNames() const noexcept { return sourceNames; }
    const juce::StringArray& getSourceDisplayNames() const noexcept { return sourceDisplayNames; }
    const juce::StringArray& getDestinationIDs() const noexcept { return destinationIDs; }
    const juce::StringArray& getDestinationNames() const noexcept { return destinationNames; }

    juce::ValueTree& getTree() noexcept { return *tree; }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

    /** The lock under which the owner saves and restores its state (a host may save on its
        own thread): every edit of the tree made through the matrix, its undo and redo and the
        deferred apply of a load take it, so a save never reads the tree half edited. Set
        while the owner is built; without one the matrix uses a lock of its own. */
    void setStateLock (juce::CriticalSection* lock) noexcept { stateLock = lock; }
    juce::CriticalSection& getEditLock() const noexcept { return stateLock != nullptr ? *stateLock : ownLock; }

    /** The owner's tick, which frees the connection lists the audio thread hands back. Set
        while the owner is built; without one they are freed when the next list is published. */
    void setTick (corvel::InstanceTick& tick);

    //==============================================================================
    // The state piece.
    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (corvel::XmlNamesRead& names) const override;

    /** Applies a state that arrived off the message thread now, if one is waiting. */
    void applyPendingState() { handleUpdateNowIfNeeded(); }

    /** Told on the message thread once a loaded list is in the tree; meanwhile the tree's
        listeners heard its connections go and come one by one (see isApplyingLoadedList). */
    struct LoadListener
    {
        virtual ~LoadListener() = default;
        virtual void loadedListApplied() = 0;
    };

    void addLoadListener (LoadListener* listener) { loadListeners.add (listener); }
    void removeLoadListener (LoadListener* listener) { loadListeners.remove (listener); }

    /** True while a loaded list replaces the connections of the tree (message thread). */
    bool isApplyingLoadedList() const noexcept { return applyingLoadedState; }

    //==============================================================================
    // Engine, called by the processor.

    /** Sizes every source's output and destination buffer for blocks of up to blockSize,
        then prepares every connection. Not while a block is processed. */
    void prepareToPlay (int blockSize, double sampleRate);

    /** Clears the destinations, runs the sources and adds every connection into its
        destination for numSamples samples (at most the prepared block size; a longer range
        is refused after the clear, so nothing past a buffer is written). `audio` is the input
        before any module ran, offered to the sources that listen to audio. Audio thread. */
    bool processBlock (juce::AudioBuffer<float>& audio, int numInputChannels, juce::MidiBuffer& midi,
                       int numSamples) noexcept;

    int getBlockSize() const noexcept { return blockSize; }
    float getSampleRate() const noexcept { return sampleRate; }
    /** Largest latency any destination may ask a connection to delay by. */
    int getLargestLatency() const noexcept { return largestLatency; }

    /** Sources in name order, as the engine walks them. */
    const std::map<std::string, ModulationSource*>& getSources() const noexcept { return sources; }
    const std::map<std::string, ModulationDestination*>& getDestinations() const noexcept { return destinations; }

    /** The connection objects in list order, under the list lock. */
    juce::ReferenceCountedArray<Modulation> getConnections() const;

    /** Frees the connection lists the audio thread has finished with. Message thread; also
        run by the tick. */
    void collectRetiredLists();

    /** A connection published new values (source, destination, depth, balance or activity):
        the next block reads every connection again. Message thread, after the values. */
    void noteConnectionEdited() noexcept
    {
        jassert (corvel::threadrules::isMessageThread());
        connectionEdits.fetch_add (1, std::memory_order_release);
    }

    /** A connection's depth ramp took a new target: the next block reads every connection
        again. Audio thread. */
    void walkConnectionsAgain() noexcept { connectionsMustBeWalked = true; }

    /** Whether a block may keep the last block's reading of the connections when nothing it
        depends on changed; on by default. Off, every block reads them, as tests compare. */
    void setConnectionWalkKept (bool kept) noexcept { connectionWalkKept = kept; }

    // Object-list hooks.
    bool isSuitableType (const juce::ValueTree& child) const override;
    Modulation* createNewObject (const juce::ValueTree& child) override;
    void deleteObject (Modulation* connection) override;
    void newObjectAdded (Modulation*) override {}
    void objectRemoved (Modulation*) override {}
    void objectOrderChanged() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    /** An immutable list of connections for the audio thread, holding a reference to each. */
    struct ConnectionList
    {
        std::vector<Modulation::Ptr> items;
        std::vector<Modulation*> deferred;  // scratch, reserved for every item
    };

    class ConnectionAction;
    class PropertyAction;

    void handleAsyncUpdate() override;
    void publishConnectionList();
    void ensureUuid (juce::ValueTree& child);

    /** Lists a destination a connection has just written first (audio thread). */
    void noteWritten (ModulationDestination* destination) noexcept
    {
        if (destination != nullptr && writtenDestinations.hasRoom())
        {
            // The flag is still the block before's: up exactly for previouslyWritten's.
            rewrittenDestinations += destination->wasModulatedInLastBlock() ? 1 : 0;
            writtenDestinations.add (destination);
            destination->setModulatedInLastBlock (true);
            writtenForSources |= destination->readBySources;
        }
    }

    /** Marks the destination when a write into it makes the source run sample by sample: asked
        of the source itself with the destination's clear mark taken away. While the processor is
        built. */
    static void noteWhetherSourceReads (ModulationSource& source, ModulationDestination& destination);

    /** An audio-thread list with room kept for every item while the processor is built:
        adding never allocates, and costs a store and a count. */
    template <typename Item>
    class ReservedList
    {
    public:
        /** While the processor is built: room for at least `room` items. */
        void reserve (size_t room)
        {
            items.resize (std::max (room, items.size()));
            capacity = items.size();
        }

        bool hasRoom() const noexcept { return count < capacity; }
        void add (Item item) noexcept
        {
            jassert (hasRoom());
            items[count++] = item;
        }

        void clear() noexcept { count = 0; }
        bool empty() const noexcept { return count == 0; }
        int size() const noexcept { return (int) count; }
        Item* data() noexcept { return items.data(); }
        Item* begin() noexcept { return items.data(); }
        Item* end() noexcept { return items.data() + count; }

        void swap (ReservedList& other) noexcept
        {
            items.swap (other.items);
            std::swap (count, other.count);
            std::swap (capacity, other.capacity);
        }

    private:
        std::vector<Item> items;
        size_t count = 0;
        // items.size(), kept so the room check at every add reads one value.
        size_t capacity = 0;
    };

    bool runBlock (juce::AudioBuffer<float>& audio, int numInputChannels, juce::MidiBuffer& midi, int numSamples) noexcept;
    /** Takes the "modulated" flag away from the destinations of the block before that no
        connection wrote into in this one, clearing those whose clear was left to a first write
        that did not come. Audio thread, after the block. */
    void clearFlagsOfUnwrittenDestinations() noexcept;
    static void perform (juce::UndoableAction* action, juce::UndoManager* undo);

    juce::CriticalSection* stateLock = nullptr;
    mutable juce::CriticalSection ownLock;
    float sampleRate = 0.0f;
    int blockSize = 0;
    int largestLatency = 0;
    juce::UndoManager* undoManager;
    juce::ValueTree* tree;
    std::map<std::string, ModulationSource*> sources;
    std::map<std::string, ModulationDestination*> destinations;
    juce::StringArray sourceNames, sourceDisplayNames, destinationIDs, destinationNames;
    juce::ReferenceCountedArray<Modulation, juce::CriticalSection> connections;

    juce::CriticalSection pendingLock;
    std::unique_ptr<juce::XmlElement> pendingState;
    // While a loaded state is put in place (message thread): its tree changes are the load's,
    // which the restore announces itself, not edits.
    bool applyingLoadedState = false;
    juce::ListenerList<LoadListener> loadListeners;

    // Hand-over of connection lists: the message thread publishes, the audio thread takes
    // the newest and retires the one it replaced, asking the tick to free it.
    corvel::NewestObjectHandover<ConnectionList> connectionLists { collection };
    // Keeps prepareToPlay's resizing of the connections out of a block (which only tries it).
    juce::SpinLock connectionLock;

    bool shuttingDown = false;
    corvel::InstanceTick::Registration collection; // asked for by the audio thread

    // Flat copies of the registered sources (in name order, as the engine runs them) and
    // destinations, made while the processor is built, so a block walks no map.
    std::vector<ModulationSource*> sourceList;
    std::vector<ModulationDestination*> destinationList;

    // Audio-thread scratch, reserved as sources and destinations are registered: the sources
    // of this block by kind (nothing needs the skipped ones), and the destinations connections
    // wrote into since the last clear (each once), the only ones a block has to clear.
    ReservedList<ModulationSource*> modulatedSources, plainSources, skippedSources;
    // The needed sources that take audio or MIDI, handed the block's input every block.
    ReservedList<ModulationSource*> inputSources;
    // The sources no connection read when they were sorted: while the reading is kept, only
    // these can become needed or unneeded (an interface showing them or not).
    ReservedList<ModulationSource*> unreadSources;
    // Whether the lists above may serve the next block again (see runBlock).
    bool sourcesSortKept = false;
    ReservedList<ModulationDestination*> writtenDestinations;
    // Whether one of writtenDestinations is a parameter a source reads: only then can a source
    // have modulated parameters.
    bool writtenForSources = false;
    // How many of previouslyWritten this block has written again: all of them, the usual case,
    // leaves no flag to take down and no clear to make after the block.
    int rewrittenDestinations = 0;
    // The destinations written in the block before, while a block runs: those whose flag may
    // have to go.
    ReservedList<ModulationDestination*> previouslyWritten;

    // What a connection's beginBlock reads changes only by an edit (counted here), a new list or
    // a depth ramp under way: without any, a block keeps the last reading (each connection's
    // block source and destination, the sources' readByConnection marks). Audio thread but
    // for the count.
    std::atomic<std::uint32_t> connectionEdits { 0 };
    std::uint32_t walkedEdits = 0;
    const ConnectionList* walkedList = nullptr;
    bool connectionsMustBeWalked = true;
    bool connectionWalkKept = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrix)
};
}
