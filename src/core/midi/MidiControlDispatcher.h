#pragma once

#include "core/InstanceTick.h"
#include "core/NewestObjectHandover.h"
#include "core/PendingValue.h"
#include "core/presets/MidiProgramsCache.h"
#include "core/midi/ParamsMidiMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace corvel
{
class Param;
class ParamSet;

/**
    Applies incoming MIDI: control changes to the parameters mapped to them, program changes
    and MIDI learn.

    A control change is heard in the block that carries it: on the audio thread the mapped
    parameters of the tree (corvel::TreeParameter, whose setValue only stores the value) take
    the new value, and the engine's listeners registered with addAudioThreadListener hear it
    at once. Everything else waits for the message thread (the instance's tick, or
    applyPendingChanges): the host and the other listeners hear of the change as a host-visible
    gesture, framework parameters are set, the learned controller is mapped and the program
    loaded. The audio thread only reads and writes atomics and calls those listeners: it looks
    control changes up in an immutable controller table and leaves a PendingValue in the
    table's slots; a program change leaves its number; a controller seen while MIDI learn is on
    leaves its number.

    The table is rebuilt on the message thread whenever the map changes and handed to the
    audio thread through a NewestObjectHandover. A replaced table is freed on the message
    thread once the audio thread has let go of it, after the values left in it are applied.
*/
class MidiControlDispatcher : private ParamsMidiMapper::Listener
{
public:
    /** Loads the preset of a program change, a file of the process-wide "MIDI Programs" list.
        Message thread. */
    using ProgramLoader = std::function<void (int program, const juce::String& path)>;

    /** A processor whose MIDI a dispatcher applies (the framework's processor): the engine's
        listeners reach the dispatcher through the processor of their parameter tree. */
    struct Owner
    {
        virtual ~Owner() = default;
        virtual MidiControlDispatcher& getMidiControl() noexcept = 0;
    };

    MidiControlDispatcher (juce::AudioProcessor& processor, ParamSet& frameworkParams,
                           ParamsMidiMapper& mapper, MidiProgramsCache& programs, InstanceTick& tick);
    ~MidiControlDispatcher() override;

    /** Audio thread: no allocation, no lock. channel 0 = every channel, else 1 to 16. The
        buffer is left as it is. */
    void processMidi (const juce::MidiBuffer& midi, int channel, bool programChangeEnabled) noexcept;

    /** Message thread: applies whatever the audio thread left. The instance's tick calls it
        when something was left; a caller without a running message loop (the console tool)
        may call it itself. */
    void applyPendingChanges();

    void setProgramLoader (ProgramLoader loader) { programLoader = std::move (loader); }

    /** For an engine listener that follows a parameter and only stores what it reads
        (atomics): the dispatcher also calls it on the audio thread when a controller moves
        that parameter, so the sound changes in the block that carried the control change.
        Does nothing when the tree's processor is not an Owner. While the processor
        is built or destroyed. */
    static void addAudioThreadListener (juce::AudioProcessorValueTreeState& tree, const juce::String& paramID,
                                        juce::AudioProcessorValueTreeState::Listener* listener);
    static void removeAudioThreadListener (juce::AudioProcessorValueTreeState& tree,
                                           juce::AudioProcessorValueTreeState::Listener* listener);

    /** While set, each applicable control change first maps its controller to this
        parameter. Message thread. */
    void setLearnTarget (const juce::String& paramID);
    void clearLearnTarget() { setLearnTarget ({}); }
    const juce::String& getLearnTarget() const noexcept { return learnTarget; }

private:
    /** Controller number to the parameters it drives, with one pending-value slot each. */
    struct Table
    {
        struct Target
        {
            juce::RangedAudioParameter* treeParameter = nullptr;
            bool settableOnAudioThread = false;  // a TreeParameter: setValue takes no lock
            juce::String paramID;
            std::vector<juce::AudioProcessorValueTreeState::Listener*> audioThreadListeners;
            Param* frameworkParameter = nullptr;
            mutable PendingValue<int> pendingValue; // posted by the audio thread, which wakes the tick once per block
        };

        explicit Table (int numTargets) : targets (static_cast<size_t> (numTargets)) {}

        /** Sets every tree parameter the controller drives that can take a value on the
            audio thread, tells the engine listeners that follow it, and leaves the value in
            the slot of every parameter for the message thread. False when it drives none. */
        bool storeValue (int controller, int value) const noexcept;

        // Targets of controller c are targets[first[c]] up to targets[first[c + 1]].
        std::array<int, ParamsMidiMapper::numControllers + 1> first {};
        std::vector<Target> targets;
    };

    void mappingChanged (ParamsMidiMapper&, const juce::String&, int) override { rebuildTable(); }
    void rebuildTable();
    std::unique_ptr<Table> buildTable() const;
    void publish (std::unique_ptr<Table> table);
    static void applyTargets (Table& table);
    void applyLearnedController();
    void applyProgramChange();

    juce::AudioProcessor& processor;
    ParamSet& frameworkParams;
    ParamsMidiMapper& mapper;
    MidiProgramsCache& programs;
    ProgramLoader programLoader;
    juce::String learnTarget;

    // Message thread: the engine listeners to call on the audio thread, by parameter ID.
    std::vector<std::pair<juce::String, juce::AudioProcessorValueTreeState::Listener*>> audioThreadListeners;

    // Values left in a replaced table still count: they are applied before it is freed.
    NewestObjectHandover<Table> tables { registration, [] (Table& table) { applyTargets (table); } };

    PendingValue<int> pendingProgram { registration, PendingValue<int>::TickWake::fromAudioThread };
    std::atomic<bool> learning { false };
    PendingValue<int> pendingLearn { registration, PendingValue<int>::TickWake::fromAudioThread }; // controller * 128 + value
    InstanceTick& tick;
    InstanceTick::Registration registration; // last: it calls into the members above

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControlDispatcher)
};
}
