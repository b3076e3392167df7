#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace qz
{
/**
    What the modulation matrix writes into: one two-channel buffer per modulatable parameter,
    summed from every connection aimed at it for the current block.

    The buffer's clear mark (juce::AudioBuffer::hasBeenCleared) means "no modulation this
    block": the block processing clears it before the connections run, the first connection
    copies into it and takes the mark away, later ones add. A parameter only the modules read,
    after the matrix, is not cleared first: its first write replaces the whole buffer as the
    clear and that write would leave it (see clearPending). Values are normalised: 1 moves the
    parameter over its whole range.
*/
class ModulationDestination : public juce::ChangeBroadcaster
{
public:
    ModulationDestination (const juce::String& parameterID, const juce::String& displayName);
    ~ModulationDestination() override = default;

    /** Key under which the matrix keeps the destination and saved connections name it. */
    juce::String paramID;
    juce::String destinationName;
    juce::AudioBuffer<float> modulationBuffer;

    /** Largest value latency may take, set while playback is stopped. */
    int maxLatency = 0;
    /** Samples by which the audio at this parameter's place in the chain lags the input;
        set on the audio thread before the connections run. */
    int latency = 0;

    /** Set while the processor is built: a source reads this parameter while the matrix runs
        its block (a connection into it makes the source run sample by sample). */
    bool readBySources = false;
    /** Audio thread, within one block of the matrix: the buffer still holds the block before's
        modulation and is due to be cleared; its first write this block replaces it instead,
        and one that no connection writes is cleared at the block's end. */
    bool clearPending = false;

    /** Whether a connection wrote into the buffer in the last block the matrix processed.
        Unlike the buffer's clear mark, which the audio thread rewrites during every block,
        this is safe to read from any thread (the interface draws from it); it may lag one
        block. */
    bool wasModulatedInLastBlock() const noexcept { return modulatedInLastBlock.load (std::memory_order_relaxed); }
    /** Audio thread (the matrix), or while playback is stopped. */
    void setModulatedInLastBlock (bool modulated) noexcept { modulatedInLastBlock.store (modulated, std::memory_order_relaxed); }

private:
    std::atomic<bool> modulatedInLastBlock { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationDestination)
};
}
