#pragma once

#include "core/params/LinearRamp.h"
#include "core/params/ModulationDestination.h"
#include "modulation/ModulationSource.h"
#include "modulation/ValueTreeObjectList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace qz
{
class ModulationMatrix;

/**
    One connection of the matrix: adds a source's output, scaled by a smoothed depth and split
    by a smoothed left/right balance, into a modulatable parameter's modulation buffer, delayed
    by the latency of the modules that come before that parameter.

    It mirrors one "connection" child of the matrix tree. The message thread rereads the child
    on every property change and publishes the values through atomics, so the audio thread
    never waits for it. prepare and process never overlap: the matrix prepares a connection
    before the audio thread can see it, and otherwise only under the lock its blocks try
    (one lock for all connections, so a block pays one atomic exchange, not one per call).
*/
class Modulation : public juce::ReferenceCountedObject,
                   public arbor::ValueTreePropertyChangeListener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Modulation>;

    static constexpr int rampLength = 256;
    static constexpr float rampEpsilon = 0.01f;

    Modulation (const juce::ValueTree& connectionTree, ModulationMatrix& owner);
    ~Modulation() override;

    /** Rereads the child and resolves its names. Message thread. */
    void refresh();

    /** Sizes the buffers and the latency line; never while process may run on this object
        (the matrix's connection lock sees to it). */
    void prepare (int blockSize, float sampleRate);

    /** Adds this connection's share of samples [startSample, startSample + numSamples) into
        the destination. Returns the destination when this call was the first write into it
        since its buffer was cleared, so the caller knows what to clear next; nullptr
        otherwise. Audio thread, under the matrix's connection lock: no allocation, no waiting. */
    ModulationDestination* process (int startSample, int numSamples) noexcept;

    /** Reads the source and the destination once for the block under way and returns the
        source when the connection contributes (as isContributing tells), nullptr otherwise.
        Audio thread, before processBlock. */
    ModulationSource* beginBlock() noexcept
    {
        auto* const src = source.load();
        auto* const dest = destination.load();
        const auto contributing = contributes (src, dest);
        blockSource = contributing ? src : nullptr;
        blockDestination = contributing ? dest : nullptr;
        return blockSource;
    }

    /** process over the whole block [0, numSamples) with what beginBlock read, the block's
        first call on the connection since beginBlock. Audio thread, under the matrix's
        connection lock. */
    ModulationDestination* processBlock (int numSamples) noexcept
    {
        return blockSource != nullptr ? processWholeBlock (blockSource, blockDestination, numSamples) : nullptr;
    }

    /** Whether a whole block may take the kept settled pass (see the plan below); on by default.
        Off, every call takes the general path, which tests hold the kept pass to. */
    void setSettledPlanAllowed (bool allowed) noexcept
    {
        settledPlanAllowed = allowed;
        plannedSource = nullptr;
    }

    /** True when process would write anything: active, resolved and not silenced at rest. */
    bool isContributing() const noexcept { return contributes (source.load(), destination.load()); }

    /** What beginBlock returned for the block under way. */
    ModulationSource* getBlockSource() const noexcept { return blockSource; }

    /** False while the depth ramps towards its target: then what beginBlock returns may change
        with no edit (a ramp to 0 stops contributing when it lands). Audio thread. */
    bool isDepthSettled() const noexcept { return depthRamp.atTarget; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ModulationSource* getSource() const noexcept { return source.load(); }
    ModulationDestination* getDestination() const noexcept { return destination.load(); }
    float getDepth() const noexcept { return depth.load(); }
    float getPanning() const noexcept { return panning.load(); }
    bool isActive() const noexcept { return active.load(); }
    bool isBipolar() const noexcept { return bipolar.load(); }

    /** A depth or balance as read from a file: inside -1..1, anything unreadable is 0. */
    static float sanitiseAmount (const juce::var& value) noexcept;

    juce::String sourceName;
    juce::String destinationID;
    juce::ValueTree state;

private:
    bool contributes (const ModulationSource* src, const ModulationDestination* dest) const noexcept
    {
        return active.load() && src != nullptr && dest != nullptr && ! (depth.load() == 0.0f && depthRamp.atTarget);
    }

    /** Sets settledGainLeft and settledGainRight for the ramps' targets, computed again only
        when a target moved (which clears settledGainsKnown): a settled connection keeps them
        block after block. */
    void refreshSettledGains() noexcept;
    void computeSettledGains() noexcept;

    /** process once the connection is known to contribute with these two. */
    ModulationDestination* processContributing (ModulationSource* src, ModulationDestination* dest, int startSample,
                                                int numSamples) noexcept;
    /** The same from the block's start, the usual call: the kept settled pass when its inputs
        are those it was made for, else processRange's copy with the start known. */
    ModulationDestination* processWholeBlock (ModulationSource* src, ModulationDestination* dest, int numSamples) noexcept;
    ModulationDestination* processWholeBlockInGeneral (ModulationSource* src, ModulationDestination* dest,
                                                       int numSamples) noexcept;
    /** Keeps the settled pass a whole block of processRange has just taken, for the next blocks
        with the same inputs; clears it when that block took another path. */
    void keepPlan (const ModulationSource* src, const ModulationDestination* dest, int numSamples, int latency,
                   bool settledPass) noexcept;
    template <bool fromStart>
    ModulationDestination* processRange (ModulationSource* src, ModulationDestination* dest, int startSample,
                                         int numSamples) noexcept;
    /** process's general path: moving gains, other than two channels, a range that wraps in
        the line, or a latency shorter than the range, which then reads back part of what it
        just wrote. */
    void addThroughLine (const ModulationSource& src, ModulationDestination& dest, int channels, int startSample,
                         int numSamples, const float* depths, const float* balances, bool constantGain,
                         int readPosition, bool wasCleared) noexcept;
    /** process at a latency that has been 0 for the line's length, straight into the
        destination, for moving gains or other than two channels (settled stereo runs inline). */
    void addDirect (const ModulationSource& src, ModulationDestination& dest, int channels, int startSample,
                    int numSamples, const float* depths, const float* balances, bool constantGain,
                    bool wasCleared) noexcept;

    std::atomic<ModulationSource*> source { nullptr };
    std::atomic<ModulationDestination*> destination { nullptr };
    // What beginBlock read for the block under way (audio thread); both null when it does not
    // contribute.
    ModulationSource* blockSource = nullptr;
    ModulationDestination* blockDestination = nullptr;
    juce::AudioBuffer<float> depthBuffer;
    LinearRamp depthRamp { rampLength, rampEpsilon };
    std::atomic<float> depth { 0.0f };
    juce::AudioBuffer<float> panningBuffer;
    LinearRamp panningRamp { rampLength, rampEpsilon };
    std::atomic<float> panning { 0.0f };
    juce::AudioBuffer<float> gainBuffer;
    std::atomic<bool> bipolar { false };
    std::atomic<bool> active { true };
    ModulationMatrix& matrix;
    // Ring buffer for the latency: each range is scaled into it whole and read back L samples
    // earlier into the destination. Holds a block plus the largest latency, sized in prepare.
    juce::AudioBuffer<float> latencyDelay { 2, 4 };
    int latencyWritePosition = 0;
    // Samples written at latency 0 in a row. Once they fill the line it is left alone (at 0 it
    // only gives back what goes in) until a latency comes, which then starts from silence.
    int samplesAtNoLatency = 0;
    bool lineWritesPaused = false;
    int preparedSamples = 0;
    // Each channel's gain at the ramps' targets, while settledGainsKnown.
    float settledGainLeft = 0.0f, settledGainRight = 0.0f;
    bool settledGainsKnown = false;

    // The settled plan (audio thread): the last call was a whole block of numSamples from
    // plannedSource into plannedDestination, at the destination's latency plannedLatency, that
    // took one of the settled stereo passes at the ramps' targets: straight into the
    // destination (latency 0, line writes paused) or through the line (latency at least the
    // block). While the next whole block's source, destination, length, latency, depth, balance
    // and the buffers' shapes are the same, that pass is all the general path would do again,
    // so the block goes to it without the checks. Any other call, prepare, or a block on
    // another path drops it (plannedSource null).
    const ModulationSource* plannedSource = nullptr;
    const ModulationDestination* plannedDestination = nullptr;
    int plannedSamples = 0;
    int plannedLatency = 0;
    bool settledPlanAllowed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modulation)
};
}
