#pragma once

#include "core/params/ModulationDestination.h"
#include "modulation/SourceOutputFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace qz
{
class SourceGain;

/**
    A modulator: writes a two-channel control signal for each block into `output`, which the
    connections then read. Addressed everywhere by `name`, which saved connections store, so
    names must never change.

    The engine sizes `output` to the prepared block size before calling prepare; processBlock
    refuses ranges beyond that size, because the kinds' own work buffers are sized the same way.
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

    /** Runs process on `output` for samples [0, numSamples), but a kind that filters its output
        leaves the filter, its gain and the display to finishDeferred, so that the engine can
        run the filters of every source side by side. The same result as processBlock once
        finished. Audio thread. */
    void processBlockDeferred (int numSamples) noexcept;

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
    /** The end of a kind's process: filters its first numChannels output channels, as
        filterOutputs does, and applies its gain; while the engine defers them, both are left
        for finishDeferred. */
    void filterAndScale (std::array<SourceOutputFilter, 2>& filters, SourceGain& gain, float* const* outputs,
                         int startSample, int numSamples, int numChannels, bool identicalInputs,
                         int numOutputChannels) noexcept;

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

private:
    /** What filterAndScale left while deferred. */
    struct DeferredTail
    {
        std::array<SourceOutputFilter, 2>* filters = nullptr;
        SourceGain* gain = nullptr;
        float* const* outputs = nullptr;
        int startSample = 0, numSamples = 0, numChannels = 0, numOutputChannels = 0;
        bool identicalInputs = false;
        bool filterFirstOnly = false;  // identical inputs, matching filters: the first is copied
        bool peaksFromBatch = false;   // the batch found both channels' peaks (before the gain)
    };

    bool fitsOutput (int startSample, int numSamples) const noexcept;
    void publishDisplay (int startSample, int numSamples) noexcept;
    void finishTail() noexcept;

    bool deferring = false;
    bool tailPending = false;
    DeferredTail tail;
    std::array<float, 2> knownPeaks {};
    bool peaksKnown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSource)
};
}
