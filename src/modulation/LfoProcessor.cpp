#include "modulation/LfoProcessor.h"
#include "modulation/RateParameters.h"
#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/PluginProcessor.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qz
{
LfoProcessor::LfoProcessor (corvel::PluginProcessor& p, ModulationMatrix& matrix, int index)
    : ModulationSource ("LfoProcessor" + juce::String (index), "LFO " + juce::String (index + 1)),
      processor (p),
      parameterTree (p.getParameterTree()),
      channels { { LfoChannel { index * 100 }, LfoChannel { index * 100 } } }
{
    outputRange = 2;
    needsAudioInput = false;
    needsMidiInput = false;

    auto& tree = parameterTree;
    const auto id = idPrefix (index);
    const auto label = "LFO " + juce::String (index + 1) + " - ";
    const auto destination = "LFOs > LFO " + juce::String (index + 1) + " - ";

    auto modulatable = [&] (juce::RangedAudioParameter* parameter, const juce::String& destinationSuffix)
    {
        return makeModulatable (tree, matrix, parameter, destination + destinationSuffix);
    };

    createRateParameters (tree, matrix, id, label, destination);
    phaseOffset = modulatable (ParamsUtils::createAndAddFloatParam (tree, id + "PhaseOffset", label + "Phase",
                                                                    { 0.0f, 100.0f, 0.0f, 1.0f }, " %", 0, 0.0f,
                                                                    false, true, false, 1),
                               "Phase");
    phaseRight = modulatable (ParamsUtils::createAndAddFloatParam (tree, id + "PhaseRight", label + "Phase Diff",
                                                                   { 0.0f, 100.0f, 0.0f, 1.0f }, " %", 0, 0.0f,
                                                                   false, true, false, 1),
                              "Phase Diff");
    gain = std::make_unique<SourceGain> (tree, id, label, destination);
    matrix.addDestination (gain->gainParam.get());
    waveformParam = ParamsUtils::createAndAddIntParam (tree, waveformId (index), label + "Waveform", 0, 16, 1, 0,
                                                       { "sine", "square", "tri", "rand", "ramp Up", "ramp Down" },
                                                       {}, false, true, 1);

    // Every parameter was created above: a null one means a duplicate ID, a programming error.
    jassert (syncOrFree != nullptr && waveformParam != nullptr);

    syncSwitch = std::make_unique<SyncSwitch> (p, rates, *freeRate, *syncedPeriod, true);

    juce::StringArray parameterIDs;

    for (const auto* suffix : { "SyncOrFree", "FreeRate", "SyncedPeriod", "PhaseOffset", "PhaseRight", "Gain", "Waveform" })
        parameterIDs.add (id + suffix);

    subscription.start (tree, *this, std::move (parameterIDs));

    // The shape only stores what it reads: a MIDI controller reaches it in its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (tree, waveformParam->paramID, this);
}

LfoProcessor::~LfoProcessor()
{
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameterTree, this);
}

int LfoProcessor::shapeForWaveformValue (float value) noexcept
{
    const auto n = std::isfinite (value) ? juce::jlimit (0, 6, (int) value) : 0;

    if (n == 3)
        return randomShape;

    return n >= 4 ? n - 1 : n;
}

void LfoProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (waveformParam != nullptr && parameterID == waveformParam->paramID)
        waveform.exchange (shapeForWaveformValue (newValue));
    else if (syncOrFree != nullptr && parameterID == syncOrFree->paramID)
        syncSwitch->apply (newValue);
    else if (freeRate->parameter != nullptr && parameterID == freeRate->parameter->paramID)
        takeFreeRate (rates, newValue);
    else if (syncedPeriod->parameter != nullptr && parameterID == syncedPeriod->parameter->paramID)
        takeSyncedPeriod (rates, newValue);
}

bool LfoProcessor::hasModulatedParameters()
{
    return isModulated (*freeRate) || isModulated (*syncedPeriod) || isModulated (*gain->gainParam)
        || isModulated (*phaseOffset) || isModulated (*phaseRight);
}

void LfoProcessor::reset()
{
    for (auto& f : filters)
        f.reset();

    channelsInStep = false;
}

void LfoProcessor::prepare (int blockSize, float newSampleRate)
{
    const auto size = juce::jmax (0, blockSize);

    for (auto* buffer : { &phaseOffsetValues, &phaseRightValues, &rateValues })
        buffer->setSize (2, size, false, false, true);

    const auto rate = juce::jmax (1.0f, newSampleRate);

    for (auto& f : filters)
        f.setSampleRate (rate);

    // The play head is only valid while processing: its position is read there.
    positionInfo = HostPosition();
    positionInfo.sampleRate = rate;

    for (size_t c = 0; c < channels.size(); ++c)
    {
        channels[c].random.setSampleRate (rate);
        channels[c].tables.setSampleRate (rate);
        rates[c].setHostTempo (positionInfo);
    }

    // Both channels draw the same random sequence from here on.
    channels[1].random.random.setSeed (channels[0].random.random.getSeed());

    gain->prepare (blockSize);
    reset();
}

void LfoProcessor::advanceUnheard (int numSamples) noexcept
{
    // The phase moves on at the rate in use; a synced channel locks to the host's position
    // again when it next runs while the host plays.
    for (size_t c = 0; c < channels.size(); ++c)
        applyRate (channels[c], rates[c].getRateHz());

    // Channels in step land on one position: moved once.
    auto& left = channels[0];
    auto& right = channels[1];

    if (left.shapeInUse != randomShape && right.shapeInUse != randomShape && left.tables.runsInStepWith (right.tables))
    {
        left.tables.advance (numSamples);
        right.tables.followPosition (left.tables);
        return;
    }

    for (auto& channel : channels)
    {
        if (channel.shapeInUse == randomShape)
            channel.random.advance (numSamples);
        else
            channel.tables.advance (numSamples);
    }
}

void LfoProcessor::resumeAfterSkipping() noexcept
{
    // The skipped blocks moved the channels on without the set-up's checks.
    channelsInStep = false;

    for (auto* parameter : { freeRate.get(), syncedPeriod.get(), phaseOffset.get(), phaseRight.get(), gain->gainParam.get() })
        parameter->settleSmoother();
}

void LfoProcessor::setOffset (LfoChannel& channel, float fraction) noexcept
{
    // The offset seldom moves: the wrap into one cycle is kept for the fraction it came from.
    if (! channel.offsetWrapped || std::memcmp (&fraction, &channel.offsetFraction, sizeof fraction) != 0)
    {
        channel.offsetFraction = fraction;
        channel.wrappedOffset = std::fmod (fraction, 1.0f);
        channel.offsetWrapped = true;
    }

    const auto f = channel.wrappedOffset;
    channel.tables.setPhaseOffset (f);
    channel.random.setPhaseOffset (f);
}

namespace
{
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
}

inline bool LfoProcessor::canRenderSettled (float leftFraction, float rightFraction, float leftRate, float rightRate) const noexcept
{
    if (! (channelsInStep && settledPathAllowed))
        return false;

    const auto shape = waveform.load();

    // setOffset would keep its wrap, the shape stays, setFreeRate and applyRate would change
    // nothing (the rate's own value may have been changed by another thread).
    auto settled = [shape] (const LfoChannel& channel, const SyncedRate& rate, float fraction, float hz)
    {
        return channel.offsetWrapped && sameBits (fraction, channel.offsetFraction) && shape == channel.shapeInUse
            && ! rate.isSynced() && rate.getRateHz() == hz && hz == channel.tables.getFrequency();
    };

    return shape != randomShape && settled (channels[0], rates[0], leftFraction, leftRate)
        && settled (channels[1], rates[1], rightFraction, rightRate);
}

void LfoProcessor::applyRate (LfoChannel& channel, float rate) noexcept
{
    // Only this sets the tables' frequency: it is the rate last applied to both generators.
    if (rate == channel.tables.getFrequency())
        return;

    channel.random.setFrequency (rate);
    channel.tables.setFrequency (rate);
}

void LfoProcessor::lockToHost (int c) noexcept
{
    const auto beatsPerCycle = rates[(size_t) c].getBeatsPerPeriod();

    if (! (beatsPerCycle > 0.0f))
        return;

    auto fraction = positionInfo.getPhaseInCycle ((double) beatsPerCycle);

    if (fraction < 0.0)
        fraction += 1.0;

    auto& channel = channels[(size_t) c];
    channel.tables.setPhase (fraction);
    channel.random.setPhase (fraction);
}

void LfoProcessor::renderSampleBySample (int c, float* out, int startSample, int end, bool synced, bool offsetsVary,
                                         bool rateConstant) noexcept
{
    auto& channel = channels[(size_t) c];
    auto& rate = rates[(size_t) c];
    const auto* offsets = phaseOffsetValues.getReadPointer (c);
    const auto* rightOffsets = phaseRightValues.getReadPointer (1);
    const auto* rateIn = rateValues.getReadPointer (c);
    const auto random = channel.shapeInUse == randomShape;

    for (int j = startSample; j < end; ++j)
    {
        if (offsetsVary)
            setOffset (channel, offsets[j] + (c == 1 ? rightOffsets[j] : 0.0f));

        if (! rateConstant)
        {
            rate.setFromRateParameter (synced, rateIn[j]);
            applyRate (channel, rate.getRateHz());
        }

        out[j] = random ? channel.random.nextSample() : channel.tables.nextSample();
    }
}

void LfoProcessor::process (float* const* outputs, int startSample, int numSamples, int numOutputChannels)
{
    if (numSamples < 1 || startSample < 0 || startSample + numSamples > rateValues.getNumSamples())
        return;

    // A source whose own parameters are modulated runs one sample at a time; the host's
    // position belongs to the block's first sample only, so it is taken and locked to there
    // and the phase runs on freely through the rest of the block.
    const auto blockStart = startSample == 0;

    if (blockStart)
    {
        if (const auto* position = processor.getHostBlockPosition())
            positionInfo.updateFrom (*position, processor.getHostBlockOffset());
        else
            positionInfo.updateFrom (processor.getPlayHead(), processor.getHostBlockOffset());
    }

    auto* const* offsets = phaseOffsetValues.getArrayOfWritePointers();
    auto* const* rightOffsets = phaseRightValues.getArrayOfWritePointers();
    auto* const* rateValuesOut = rateValues.getArrayOfWritePointers();

    const auto offsetConstant = phaseOffset->getNormalisedValuesOrOne (offsets, startSample, numSamples, true);
    const auto rightConstant = phaseRight->getNormalisedValuesOrOne (rightOffsets, startSample, numSamples, true);
    const auto synced = syncOrFreeReader.read() > 0.5f;
    auto& rateParam = synced ? *syncedPeriod : *freeRate;
    const auto rateConstant = rateParam.getRealValuesOrOne (rateValuesOut, startSample, numSamples, true);
    const auto end = startSample + numSamples;

    // A constant block may hold its first value only; offsets that move read both whole.
    if (offsetConstant != rightConstant)
    {
        auto* const* held = offsetConstant ? offsets : rightOffsets;

        for (int c = 0; c < numChannels; ++c)
            std::fill (held[c] + startSample + 1, held[c] + end, held[c][startSample]);
    }

    const auto channelsToRender = juce::jmin (numChannels, numOutputChannels);
    auto& left = channels[0].tables;
    auto& right = channels[1].tables;

    // Settled, the usual block: both channels in step from the last block with the same free
    // rate, offsets and shape, so the set-up below would set nothing and find them in step
    // again. The random generators' offsets are left as they are: nothing reads them before
    // the set-up below sets them again (setOffset), in the block that draws from them.
    if (offsetConstant && rightConstant && rateConstant && ! synced && channelsToRender == 2
        && canRenderSettled (offsets[0][startSample] + 0.0f, offsets[1][startSample] + rightOffsets[1][startSample],
                             rateValuesOut[0][startSample], rateValuesOut[1][startSample]))
    {
        left.render (outputs[0] + startSample, numSamples);
        right.followPosition (left);
        filterAndScale (filters, *gain, outputs, startSample, numSamples, channelsToRender, true, numOutputChannels);
        return;
    }

    std::array<bool, numChannels> wholeBlock {};

    for (int c = 0; c < channelsToRender; ++c)
    {
        auto& channel = channels[(size_t) c];
        auto& rate = rates[(size_t) c];

        if (rate.isSynced())
            rate.refreshFromHost (positionInfo);

        const auto shape = waveform.load();

        if (shape != channel.shapeInUse)
        {
            channel.shapeInUse = shape;

            if (shape != randomShape)
                channel.tables.selectShape (shape);
        }

        const auto offsetsVary = ! offsetConstant || (c == 1 && ! rightConstant);

        if (! offsetsVary)
            setOffset (channel, offsets[c][startSample] + (c == 1 ? rightOffsets[1][startSample] : 0.0f));

        if (synced && blockStart && positionInfo.isPlaying)
            lockToHost (c);

        if (rateConstant)
        {
            rate.setFromRateParameter (synced, rateValuesOut[c][startSample]);
            applyRate (channel, rate.getRateHz());
        }

        // With offsets and rate fixed for the block, a table shape is one tight loop.
        wholeBlock[(size_t) c] = ! offsetsVary && rateConstant && channel.shapeInUse != randomShape;
    }

    auto identicalChannels = false;

    if (channelsToRender == 2 && wholeBlock[0] && wholeBlock[1])
    {
        // Without a phase difference both channels usually run in step: rendered once, and
        // copied to the right channel by the output filtering.
        identicalChannels = left.runsInStepWith (right);

        if (identicalChannels)
        {
            left.render (outputs[0] + startSample, numSamples);
            right.followPosition (left);
        }
        else
        {
            LfoWaveTableSet::renderPair (left, outputs[0] + startSample, right, outputs[1] + startSample, numSamples);
        }
    }
    else
    {
        for (int c = 0; c < channelsToRender; ++c)
        {
            auto& channel = channels[(size_t) c];

            if (wholeBlock[(size_t) c])
            {
                channel.tables.render (outputs[c] + startSample, numSamples);
                continue;
            }

            renderSampleBySample (c, outputs[c], startSample, end, synced, ! offsetConstant || (c == 1 && ! rightConstant),
                                  rateConstant);
        }
    }

    channelsInStep = identicalChannels;

    filterAndScale (filters, *gain, outputs, startSample, numSamples, channelsToRender, identicalChannels,
                    numOutputChannels);
}
}
