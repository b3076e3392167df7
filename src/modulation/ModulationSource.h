#pragma once

#include "core/params/ModulationDestination.h"
#include "core/ThreadRules.h"
#include "modulation/SourceOutputFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <utility>

namespace qz
{
class SourceGain;

/**
    A modulator: writes a two-channel control signal for each block into `output`, which the
    connections then read. Addressed everywhere by `name`, which saved connections store, so
    names must never change.

    The engine sizes `output` to the prepared block size before calling prepare; processBlock
    refuses ranges beyond that size, because the kinds' own work buffers are sized the same way.

    A source nothing needs does no per-sample work. Each block the engine asks whether a
    connection reads it (an active connection with a resolved destination and a depth) or an
    interface shows it (a DisplayUse lives); when neither, it calls skipBlock instead of
    processBlock: the kind moves its running state on in a few operations (an LFO's or a
    sequencer's phase by the block's length at the current rate) and writes no output; the
    display values keep their last values. The first processBlock after skipped blocks takes
    up from there: the parameters' smoothing lands on the current values, a synced source
    locks to the host's position as every block does, the envelope follower starts from
    silence, and a filtered output starts settled at its first value. A source needed all
    along gives exactly what it gave before.

    Interface code that shows a source (a modulator frame's LEDs polled from displayLeft and
    displayRight, a live thumbnail, a sequencer's current step) holds a DisplayUse for as long
    as it shows it:

        ModulationSource::DisplayUse shown { source };   // message thread, while shown

    Making and dropping one is an atomic count, read by the audio thread without a lock; the
    block after the first one is made, the source runs again.
*/
class ModulationSource
{
public:
    ModulationSource (const juce::String& sourceName, const juce::String& sourceDisplayName);
    virtual ~ModulationSource() = default;

    /** True when a connection has written into one of this source's own parameters this block,
        which makes the engine run the source sample by sample. */
    virtual bool hasModulatedParameters() = 0;
    virtual void reset() = 0;
    virtual void prepare (int blockSize, float sampleRate) = 0;
    /** Called before each block when the source asked for audio or MIDI. */
    virtual void setInput (const juce::dsp::AudioBlock<float>&, juce::MidiBuffer&) {}
    /** Writes numSamples values from startSample into each channel. */
    virtual void process (float* const* channels, int startSample, int numSamples, int numChannels) = 0;

    /** Runs process on `output` and publishes the display values. Audio thread. */
    void processBlock (int startSample, int numSamples) noexcept;

    /** A block that nothing needs from the source: its running state moves on by numSamples
        samples as cheaply as the kind can, nothing is written. Audio thread. */
    void skipBlock (int numSamples) noexcept
    {
        if (numSamples < 1)
            return;

        skipping = true;
        advanceUnheard (numSamples);
    }

    /** True when blocks were skipped since the source last ran. Audio thread. */
    bool isSkipping() const noexcept { return skipping; }

    /** Keeps the source running for an interface that shows it, while it lives. Made and
        destroyed on any thread but the audio thread (the interface's: the message thread);
        the source must outlive it. */
    class DisplayUse
    {
    public:
        explicit DisplayUse (ModulationSource& shownSource) noexcept : source (&shownSource)
        {
            jassert (! corvel::threadrules::isAudioThread());
            source->displayUses.fetch_add (1, std::memory_order_relaxed);
        }

        ~DisplayUse()
        {
            jassert (! corvel::threadrules::isAudioThread());

            if (source != nullptr)
                source->displayUses.fetch_sub (1, std::memory_order_relaxed);
        }

        DisplayUse (DisplayUse&& other) noexcept : source (std::exchange (other.source, nullptr)) {}
        DisplayUse& operator= (DisplayUse&&) = delete;
        DisplayUse (const DisplayUse&) = delete;
        DisplayUse& operator= (const DisplayUse&) = delete;

    private:
        ModulationSource* source;
    };

    /** True while any DisplayUse of the source lives. Any thread, lock-free. */
    bool isShown() const noexcept { return displayUses.load (std::memory_order_relaxed) > 0; }

    /** Runs process on `output` for samples [0, numSamples), but a kind that filters its output
        leaves the filter, its gain and the display to finishDeferred, so that the engine can
        run the filters of every source side by side. The same result as processBlock once
        finished. parametersUnmodulated: the caller knows that no parameter of the source holds
        modulation for this block, which spares the kind looking at each. Audio thread. */
    void processBlockDeferred (int numSamples, bool parametersUnmodulated = false) noexcept;

    /** Finishes what processBlockDeferred left for each of the sources (each given once), their
        filters in one batch. Audio thread. */
    static void finishDeferred (ModulationSource* const* sources, int numSources, int numSamples) noexcept;

    const juce::String name;
    const juce::String displayName;
    juce::AudioBuffer<float> output;
    int outputRange = 2;
    bool needsAudioInput = false;
    bool needsMidiInput = false;
    /** Peak magnitude of the last processed range per channel, polled by the panels. */
    std::atomic<float> displayLeft { 0.0f }, displayRight { 0.0f };

protected:
    /** Moves the kind's running state on over numSamples samples that nothing hears (see
        skipBlock); the default has no running state to move. Audio thread. */
    virtual void advanceUnheard (int numSamples) noexcept { juce::ignoreUnused (numSamples); }

    /** Before the first block the source runs after skipped ones: what the kind must take up
        anew (its parameters' smoothing, a state that starts from silence). Audio thread. */
    virtual void resumeAfterSkipping() noexcept {}

    /** The end of a kind's process: filters its first numChannels output channels, as
        filterOutputs does, and applies its gain; while the engine defers them, both are left
        for finishDeferred. identicalInputs: the second channel is to hold the first one's
        samples and is not written yet (the filtering copies them, where it can after
        filtering the first channel alone). */
    void filterAndScale (std::array<SourceOutputFilter, 2>& filters, SourceGain& gain, float* const* outputs,
                         int startSample, int numSamples, int numChannels, bool identicalInputs,
                         int numOutputChannels) noexcept
    {
        // Deferred with nothing to settle, every block of a source the engine runs whole: only
        // noted, without a call.
        if (deferring && ! settleOutputFilters)
        {
            tail = { &filters, &gain, outputs, startSample, numSamples, numChannels, numOutputChannels, identicalInputs, false };
            tailPending = true;
            return;
        }

        settleFilterAndScale (filters, gain, outputs, startSample, numSamples, numChannels, identicalInputs,
                              numOutputChannels);
    }

    /** For a kind that knows its output's largest magnitude per channel over the range it is
        processing (a constant block): published instead of searching the output again. Only
        for the current process call. */
    void noteOutputPeaks (float left, float right) noexcept
    {
        knownPeaks = { left, right };
        peaksKnown = true;
    }

    /** True when a connection has written into the parameter this block. */
    static bool isModulated (const ModulationDestination& parameter) noexcept
    {
        return ! parameter.modulationBuffer.hasBeenCleared();
    }

    /** True while a process call runs for a caller that knows no parameter of the source holds
        modulation (isModulated would be false for each); false when it may. */
    bool areParametersKnownUnmodulated() const noexcept { return parametersKnownUnmodulated; }

private:
    /** What filterAndScale left while deferred. */
    struct DeferredTail
    {
        std::array<SourceOutputFilter, 2>* filters = nullptr;
        SourceGain* gain = nullptr;
        float* const* outputs = nullptr;
        int startSample = 0, numSamples = 0, numChannels = 0, numOutputChannels = 0;
        bool identicalInputs = false;  // the second channel not written: the first's samples
        bool filterFirstOnly = false;  // identical inputs, matching filters: the first is copied
        bool peaksFromBatch = false;   // the batch found both channels' peaks (before the gain)
    };

    friend class ModulationMatrix;

    bool fitsOutput (int startSample, int numSamples) const noexcept;
    /** Takes up after skipped blocks, once, before a range is processed. */
    void wakeIfSkipping() noexcept;
    /** filterAndScale's other cases: settling the filters, filtering now. */
    void settleFilterAndScale (std::array<SourceOutputFilter, 2>& filters, SourceGain& gain, float* const* outputs,
                               int startSample, int numSamples, int numChannels, bool identicalInputs,
                               int numOutputChannels) noexcept;

    void publishDisplay (int startSample, int numSamples) noexcept
    {
        if (! peaksKnown)
            findOutputPeaks (startSample, numSamples);

        peaksKnown = false;
        // Plain stores: each value stands alone for the panels that poll it, and a
        // read-modify-write per channel and block costs more than the search at short blocks.
        displayRight.store (knownPeaks[1], std::memory_order_release);
        displayLeft.store (knownPeaks[0], std::memory_order_release);
    }

    void findOutputPeaks (int startSample, int numSamples) noexcept;
    inline void finishTail() noexcept;

    bool deferring = false;
    bool parametersKnownUnmodulated = false;
    bool tailPending = false;
    DeferredTail tail;
    std::array<float, 2> knownPeaks {};
    bool peaksKnown = false;

    std::atomic<int> displayUses { 0 };
    bool skipping = false;            // audio thread
    bool settleOutputFilters = false; // the block after skipping: filters start at its first values
    bool readByConnection = false;    // set by the matrix for the block under way
    bool neededWhenSorted = false;    // the matrix's: needed when it last sorted the sources

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSource)
};
}
