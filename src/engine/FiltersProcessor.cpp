/*
 * Builds one named filter slot: it registers bypass, type, frequency and resonance parameters,
 * makes the frequency and resonance modulation destinations, and gives each channel a switchable
 * filter holding one kernel of every type. parameterChanged stores the type and the switch in
 * atomics, which processChunk reads once per piece and applies to every channel filter. Each piece
 * then takes one of three routes: a block run when frequency and resonance are both constant,
 * per-sample following paths when they move, or a fallback that sets the kernel before every
 * sample. process does nothing while preparedBlockSize is zero, and prepare sets it to at least 1.
 */
#include "engine/FiltersProcessor.h"

#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/platform/NoDenormalsScope.h"
#include "engine/CombFilter.h"
#include "engine/FilterKernels.h"
#include "modulation/ModulationMatrix.h"

#include <algorithm>

namespace
{
// Passed to every parameter created here.
constexpr int versionHint = 1;

// Centres the 20 Hz to 20 kHz range on 1 kHz.
const juce::NormalisableRange<float> frequencyRange { 20.0f, 20000.0f, 0.0f, 0.2299045f };
// Skew 1 keeps the resonance linear from 0 to 1.
const juce::NormalisableRange<float> resonanceRange { 0.0f, 1.0f, 0.0f, 1.0f };

// The switchable filter takes ownership. The raw pointer stays usable for as long as that filter
// keeps the kernel, and kernelTable relies on this to reach each kernel directly.
template <typename Kernel>
Kernel* addKernel (corvel::SwitchableFilter& filter)
{
    auto kernel = std::make_unique<Kernel>();
    auto* raw = kernel.get();
    filter.addKernel (std::move (kernel));
    return raw;
}
}

const juce::StringArray& FiltersProcessor::getTypeNames()
{
    // The order is the type parameter's value order, and it matches the order kernels are added to
    // each channel filter.
    static const juce::StringArray names { "Lowpass", "Bandpass", "Hipass", "Comb" };
    return names;
}

FiltersProcessor::ParameterIds FiltersProcessor::parameterIdsFor (const juce::String& name)
{
    // Spaces are dropped from the name, so "Filter 1" gives "Filter1Active", "Filter1Type",
    // "Filter1Freq" and "Filter1Res".
    const auto prefix = name.removeCharacters (" ");
    return { prefix + "Active", prefix + "Type", prefix + "Freq", prefix + "Res" };
}

FiltersProcessor::FiltersProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix,
                                    const juce::String& name)
    : parameters (processor.getParameterTree())
{
    using namespace qz::ParamsUtils;
    const auto ids = parameterIdsFor (name);

    // Defaults to on.
    activeParameter = createAndAddBoolParam (parameters, ids.active, name + " Bypass", true, "Off", "On",
                                             false, true, versionHint);

    // Sixteen values for the sake of saved automation; 4 and above act as "Comb".
    typeParameter = createAndAddIntParam (parameters, ids.type, name + " Type ", 0, 15, 1, 0,
                                          getTypeNames(), {}, false, true, versionHint);

    auto* frequencyParameter = createAndAddFloatParam (parameters, ids.freq, name + " Freq", frequencyRange,
                                                       " Hz", 0, 8000.0f, false, true, false, versionHint);
    // The wrapper is built even if no parameter was created, but it joins the matrix only when one
    // was.
    frequency = std::make_unique<qz::ExtendedParamWithIDModulatable> (parameters, frequencyParameter, name + " > Freq");

    if (frequencyParameter != nullptr)
        matrix.addDestination (frequency.get());

    auto* resonanceParameter = createAndAddFloatParam (parameters, ids.res, name + " Res", resonanceRange,
                                                       {}, 2, 0.0f, false, true, false, versionHint);
    resonance = std::make_unique<qz::ExtendedParamWithIDModulatable> (parameters, resonanceParameter, name + " > Res");

    if (resonanceParameter != nullptr)
        matrix.addDestination (resonance.get());

    // Every channel gets its kernels in the same order, so kernelTable[type][channel] points into
    // that channel's filter for direct cutoff and resonance changes.
    for (size_t c = 0; c < channelFilters.size(); ++c)
    {
        auto& filter = channelFilters[c];
        kernelTable[lowpass][c] = addKernel<ShardexLowPassFilter> (filter);
        kernelTable[bandpass][c] = addKernel<ShardexBandPassFilter> (filter);
        kernelTable[hipass][c] = addKernel<ShardexHiPassFilter> (filter);
        kernelTable[comb][c] = addKernel<ShardexCombFilter> (filter);
    }

    subscription.start (parameters, *this, { ids.type, ids.active, ids.freq, ids.res });

    // The type and the switch only store what they read: a MIDI controller reaches them in
    // its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, ids.type, this);
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, ids.active, this);
}

FiltersProcessor::~FiltersProcessor()
{
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameters, this);
}

void FiltersProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Out-of-range values clamp to the last type. This is how stored values 4 to 15 all select it.
    if (typeParameter != nullptr && parameterID == typeParameter->paramID)
        pendingType.store (juce::jlimit (0, numTypes - 1, (int) newValue));
    else if (activeParameter != nullptr && parameterID == activeParameter->paramID)
        enabled.store (isSwitchedOn (newValue));
}

void FiltersProcessor::prepare (double sampleRate, int maximumBlockSize)
{
    // A zero or negative size becomes 1, so the buffers are never empty and a non-zero
    // preparedBlockSize marks the processor as prepared.
    maximumBlockSize = juce::jmax (1, maximumBlockSize);
    // Per-sample frequency and resonance for two channels, sized for one piece.
    frequencyBlock.setSize (2, maximumBlockSize);
    resonanceBlock.setSize (2, maximumBlockSize);
    preparedBlockSize = maximumBlockSize;

    for (auto& filter : channelFilters)
        filter.prepare (maximumBlockSize, (float) sampleRate);

    // Clears filter state after the new sizes and rate are applied.
    reset();
}

void FiltersProcessor::reset() noexcept
{
    for (auto& filter : channelFilters)
        filter.reset();
}

void FiltersProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (preparedBlockSize == 0)
        return;

    const corvel::platform::NoDenormalsScope noDenormals;
    // Never reads past the buffer, even if the host asks for more samples than it holds.
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    // The usual block, one piece: no loop around the piece's call.
    if (numSamples <= preparedBlockSize)
    {
        if (numSamples > 0)
            processChunk (buffer, 0, numSamples);

        return;
    }

    // The processor never sends more than it prepared for; should a host do so anyway, the
    // block is filtered in prepared-size pieces rather than growing buffers here.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processChunk (buffer, start, juce::jmin (preparedBlockSize, numSamples - start));
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline void FiltersProcessor::processChunk (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // Read once per piece so that both channels switch type and state together.
    const auto type = pendingType.load();
    const auto on = enabled.load();

    for (auto& filter : channelFilters)
    {
        filter.setEnabled (on);
        filter.setType (type);
    }

    // Channels beyond the filter count pass through untouched, and a mono buffer uses the first
    // filter only.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) channelFilters.size());

    // No modulation is read while off. Each filter still gets its process call with the switch set
    // to off.
    if (! on)
    {
        for (int c = 0; c < numChannels; ++c)
            channelFilters[(size_t) c].process (buffer.getWritePointer (c, start), n);

        return;
    }

    auto* const* frequencies = frequencyBlock.getArrayOfWritePointers();
    auto* const* resonances = resonanceBlock.getArrayOfWritePointers();
    // Returns whether the frequency stays constant across the block. That choice also decides how
    // much of the resonance has to be written out.
    const auto frequencyConstant = frequency->getRealValuesOrOne (frequencies, 0, n, true);
    // Under a moving cutoff the per-sample paths read the resonance whole: a settled one is
    // then written out by the read itself, both channels in one loop.
    const auto resonanceConstant = frequencyConstant ? resonance->getNormalisedValuesOrOne (resonances, 0, n, true)
                                                     : resonance->getNormalisedValuesBlock (resonances, 0, n, true);
    // Kernels are set once per piece only when both values hold still.
    const auto blockMode = frequencyConstant && resonanceConstant;

    // A constant block may hold its first value only; the per-sample paths read both whole.
    if (frequencyConstant && ! resonanceConstant)
        for (int c = 0; c < 2; ++c)
            std::fill (frequencies[c] + 1, frequencies[c] + n, frequencies[c][0]);

    if (blockMode)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto* kernel = kernelTable[(size_t) type][(size_t) c];
            // Frequencies are floored at lowestCutoff. With force false, a cutoff that has not
            // changed costs nothing.
            kernel->setCutoff (juce::jmax (frequencies[c][0], lowestCutoff), false);
            kernel->setResonance (resonances[c][0]);
        }

        // Stereo runs both channels in one call so that their recursions can overlap.
        if (numChannels == 2)
        {
            corvel::SwitchableFilter::processPair (channelFilters[0], channelFilters[1],
                                                   buffer.getWritePointer (0, start),
                                                   buffer.getWritePointer (1, start), n);
            return;
        }

        for (int c = 0; c < numChannels; ++c)
            channelFilters[(size_t) c].process (buffer.getWritePointer (c, start), n);

        return;
    }

    // Returns false when the pair cannot share a loop, and the channels then go one at a time
    // below.
    if (numChannels == 2
        && corvel::SwitchableFilter::processBothFollowing (channelFilters[0], channelFilters[1], buffer.getWritePointer (0, start),
                                                           buffer.getWritePointer (1, start), frequencies, resonances, n,
                                                           lowestCutoff))
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& filter = channelFilters[(size_t) c];
        auto* kernel = kernelTable[(size_t) type][(size_t) c];
        auto* samples = buffer.getWritePointer (c, start);
        const auto* f = frequencies[c];
        const auto* r = resonances[c];

        // Returns false when the kernel has no following path, which leaves the sample-by-sample
        // loop to do the work.
        if (filter.processFollowing (samples, f, r, n, lowestCutoff))
            continue;

        for (int j = 0; j < n; ++j)
        {
            // The kernel is updated before each sample, so every output uses that sample's own
            // cutoff and resonance.
            kernel->setCutoff (juce::jmax (f[j], lowestCutoff), false);
            kernel->setResonance (r[j]);
            samples[j] = filter.processSample (samples[j]);
        }
    }
}
