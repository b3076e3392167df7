#include "modulation/StepSequencerProcessor.h"
#include "modulation/RateParameters.h"
#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/PluginProcessor.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ShortOps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qz
{
namespace
{
bool isRandomDirection (int direction) noexcept
{
    return direction == StepSequencerProcessor::randomOrder || direction == StepSequencerProcessor::randomWalk;
}
}

void StepSequencerProcessor::StepChannel::updateCycle() noexcept
{
    const auto n = numSteps.load();

    if (direction == pingPong1)
        cycleLength = juce::jmax (2 * n, 3) - 2;  // the end steps play once per cycle
    else if (direction == pingPong2)
        cycleLength = 2 * n;  // the end steps play twice
    else
        cycleLength = n;

    updateIncrement();
}

bool StepSequencerProcessor::StepChannel::runsInStepWith (const StepChannel& other) const noexcept
{
    return (direction == other.direction && numSteps.load() == other.numSteps.load() && cycleLength == other.cycleLength
           && phase == other.phase && increment == other.increment && lastPosition == other.lastPosition
           && currentStep.load() == other.currentStep.load() && outputStep == other.outputStep
           && random.getSeed() == other.random.getSeed());
}

bool StepSequencerProcessor::StepChannel::hasPatternOf (const StepChannel& other) const noexcept
{
    // The levels bit for bit: a negative zero would play differently from a positive one.
    for (size_t j = 0; j < steps.size(); ++j)
    {
        const auto a = steps[j].level.load (std::memory_order_relaxed), b = other.steps[j].level.load (std::memory_order_relaxed);

        if (std::memcmp (&a, &b, sizeof a) != 0 || steps[j].active.load() != other.steps[j].active.load())
            return false;
    }

    return true;
}

void StepSequencerProcessor::StepChannel::followStateOf (const StepChannel& other) noexcept
{
    phase = other.phase;
    lastPosition = other.lastPosition;
    currentStep.store (other.currentStep.load (std::memory_order_relaxed), std::memory_order_release);  // only this thread writes it
    outputStep = other.outputStep;

    // Both channels usually draw from one seed already: setSeed is a call every block.
    if (random.getSeed() != other.random.getSeed())
        random.setSeed (other.random.getSeed());
}

void StepSequencerProcessor::StepChannel::updateIncrement() noexcept
{
    if (sampleRate > 0.0f)
        increment = (double) rateHz / juce::jmax ((double) sampleRate * cycleLength, 1.0);
}

void StepSequencerProcessor::StepChannel::setRate (float hz) noexcept
{
    // Every change of the sample rate or the cycle recomputes the increment: the same rate
    // (bit for bit) would divide into the increment already there.
    if (std::memcmp (&hz, &rateHz, sizeof hz) == 0)
        return;

    rateHz = hz;
    updateIncrement();
}

//==============================================================================
StepSequencerProcessor::StepSequencerProcessor (corvel::PluginProcessor& p, ModulationMatrix& matrix, int index)
    : ModulationSource ("StepSequencerProcessor" + juce::String (index), "SEQ " + juce::String (index + 1)),
      processor (p),
      parameterTree (p.getParameterTree()),
      channels { { StepChannel { index * 1000 }, StepChannel { index * 1000 } } }
{
    outputRange = 2;
    needsAudioInput = false;
    needsMidiInput = false;

    auto& tree = parameterTree;
    const auto id = "stepSequencer" + juce::String (index);
    const auto label = "SEQ " + juce::String (index + 1) + " - ";
    const auto destination = "SEQs > SEQ " + juce::String (index + 1) + " - ";

    auto modulatable = [&] (juce::RangedAudioParameter* parameter, const juce::String& destinationSuffix)
    {
        return makeModulatable (tree, matrix, parameter, destination + destinationSuffix);
    };

    createRateParameters (tree, matrix, id, label, destination);
    stereoMode = ParamsUtils::createAndAddBoolParam (tree, id + "StereoMode", label + "Stereo Mode", false,
                                                     "mono", "stereo", true, true, 1);
    gain = std::make_unique<SourceGain> (tree, id, label, destination);
    matrix.addDestination (gain->gainParam.get());
    numStepsParam = std::make_unique<ExtendedParamWithID> (
        tree, ParamsUtils::createAndAddIntParam (tree, id + "NumSteps", label + "Num Steps", 1, maxSteps, 1, maxSteps,
                                                 {}, {}, false, true, 1));
    directionParam = ParamsUtils::createAndAddIntParam (tree, id + "Direction", label + "Direction", 0, 5, 1, forward,
                                                        { "Forward", "Reverse", "Ping Pong 1", "Ping Pong 2", "Random", "Random Walk" },
                                                        {}, false, true, 1);

    juce::StringArray parameterIDs { id + "SyncOrFree", id + "FreeRate", id + "SyncedPeriod", id + "StereoMode", id + "Gain",
                                     id + "NumSteps", id + "Direction" };

    for (int j = 0; j < maxSteps; ++j)
    {
        const auto step = juce::String (j);
        const auto stepName = "Step Gain " + juce::String (j + 1);
        const juce::NormalisableRange<float> levelRange { 0.0f, 100.0f, 0.0f, 1.0f };
        const auto defaultLevel = j == 0 ? 100.0f : 0.0f;

        stepGainParamsL[(size_t) j] = ParamsUtils::createAndAddFloatParam (tree, id + "StepGain" + step + "L", label + stepName + " L",
                                                                           levelRange, " %", 1, defaultLevel, true, true, false, 1);
        stepGainsL[(size_t) j] = modulatable (stepGainParamsL[(size_t) j], "Steps > Step " + juce::String (j + 1));
        stepGainParamsR[(size_t) j] = ParamsUtils::createAndAddFloatParam (tree, id + "StepGain" + step + "R", label + stepName + " R",
                                                                           levelRange, " %", 1, defaultLevel, false, true, false, 1);
        parameterIDs.add (id + "StepGain" + step + "L");
        parameterIDs.add (id + "StepGain" + step + "R");
        stepParameters[id + "StepGain" + step + "L"] = { j, true, true };
        stepParameters[id + "StepGain" + step + "R"] = { j, true, false };
    }

    for (auto side : { "L", "R" })
    {
        auto& params = juce::String (side) == "L" ? stepActiveParamsL : stepActiveParamsR;

        for (int j = 0; j < maxSteps; ++j)
        {
            const auto stepID = id + "StepActive" + juce::String (j) + side;
            params[(size_t) j] = ParamsUtils::createAndAddBoolParam (tree, stepID, label + "Step Active " + juce::String (j + 1) + " " + side,
                                                                     true, "Off", "On", false, true, 1);
            stepParameters[stepID] = { j, false, juce::String (side) == "L" };
        }
    }

    // Listed as the gains are, step by step, left then right (the parameters themselves were
    // created every left one first, an order hosts keep).
    for (int j = 0; j < maxSteps; ++j)
        for (auto side : { "L", "R" })
            parameterIDs.add (id + "StepActive" + juce::String (j) + side);

    jassert (syncOrFree != nullptr && stereoMode != nullptr && directionParam != nullptr);

    syncSwitch = std::make_unique<SyncSwitch> (p, rates, *freeRate, *syncedPeriod, false);

    subscription.start (tree, *this, std::move (parameterIDs));

    // The direction only stores what it reads: a MIDI controller reaches it in its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (tree, directionParam->paramID, this);
}

StepSequencerProcessor::~StepSequencerProcessor()
{
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameterTree, this);
}

//==============================================================================
void StepSequencerProcessor::parameterChanged (const juce::String& parameterID, float value)
{
    if (directionParam != nullptr && parameterID == directionParam->paramID)
    {
        direction.exchange (std::isfinite (value) ? juce::jlimit ((int) forward, (int) randomWalk, (int) value) : (int) forward);
    }
    else if (syncOrFree != nullptr && parameterID == syncOrFree->paramID)
    {
        syncSwitch->apply (value);
    }
    else if (freeRate->parameter != nullptr && parameterID == freeRate->parameter->paramID)
    {
        takeFreeRate (rates, value);
    }
    else if (syncedPeriod->parameter != nullptr && parameterID == syncedPeriod->parameter->paramID)
    {
        takeSyncedPeriod (rates, value);
    }
    else if (parameterID.contains ("StereoMode"))
    {
        const auto stereo = isStereo();
        auto& right = channels[1];

        for (size_t j = 0; j < (size_t) maxSteps; ++j)
        {
            auto* level = stereo ? stepGainParamsR[j] : stepGainParamsL[j];
            auto* active = stereo ? stepActiveParamsR[j] : stepActiveParamsL[j];

            if (level != nullptr)
                right.steps[j].level.exchange (level->getValue());

            if (active != nullptr)
                right.steps[j].active.exchange (active->getValue() >= 0.5f);
        }

        patternWrites.fetch_add (1);

        // The random directions of the two channels diverge in stereo and draw alike in mono.
        // The generators belong to the audio thread, which applies the request.
        if (stereo)
        {
            requestedSeed.exchange (juce::Random().nextInt64());
            seedRequest.exchange (SeedRequest::useRequested);
        }
        else
        {
            seedRequest.exchange (SeedRequest::copyLeft);
        }
    }
    else if (const auto found = stepParameters.find (parameterID); found != stepParameters.end())
    {
        setStep (found->second, found->second.isLevel ? value * 0.01f : value);
    }
}

void StepSequencerProcessor::setStep (const StepParameter& target, float value) noexcept
{
    const auto step = target.step;
    const auto left = target.left;
    const auto isLevel = target.isLevel;

    auto write = [&] (StepChannel& channel)
    {
        auto& stepState = channel.steps[(size_t) step];

        if (isLevel)
            stepState.level.exchange (value);
        else
            stepState.active.exchange (value >= 0.5f);
    };

    if (isStereo())
        write (channels[left ? 0 : 1]);
    else if (left)
        for (auto& channel : channels)
            write (channel);

    patternWrites.fetch_add (1);
}

bool StepSequencerProcessor::channelsHaveOnePattern() noexcept
{
    // Read before comparing: a write counted after this reading is compared next time.
    const auto writes = patternWrites.load();

    if (! patternsCompared || writes != comparedPatternWrites)
    {
        patternsMatch = channels[0].hasPatternOf (channels[1]);
        comparedPatternWrites = writes;
        patternsCompared = true;
    }

    return patternsMatch;
}

bool StepSequencerProcessor::applySeedRequest() noexcept
{
    // Nearly every block finds no request: a plain load spares the exchange.
    if (seedRequest.load (std::memory_order_relaxed) == SeedRequest::none)
        return false;

    switch (seedRequest.exchange (SeedRequest::none))
    {
        case SeedRequest::copyLeft:     channels[1].random.setSeed (channels[0].random.getSeed()); return true;
        case SeedRequest::useRequested: channels[1].random.setSeed (requestedSeed.load()); return true;
        case SeedRequest::none:         break;
    }

    return false;
}

inline bool StepSequencerProcessor::canRenderSettled (int newDirection, float leftRate, float rightRate) const noexcept
{
    if (! (channelsInStep && settledPathAllowed))
        return false;

    // The direction stays, setFreeRate and setRate would change nothing (the rate's own value
    // may have been changed by another thread).
    auto settled = [newDirection] (const StepChannel& ch, const SyncedRate& rate, float hz)
    {
        const auto rateHz = rate.getRateHz();
        return newDirection == ch.direction && ! rate.isSynced() && rateHz == hz
            && std::memcmp (&rateHz, &ch.rateHz, sizeof rateHz) == 0;
    };

    return settled (channels[0], rates[0], leftRate) && settled (channels[1], rates[1], rightRate);
}

bool StepSequencerProcessor::hasModulatedParameters()
{
    return isModulated (*freeRate) || isModulated (*gain->gainParam) || isModulated (*syncedPeriod)
        || anyStepLevelModulated();
}

bool StepSequencerProcessor::anyStepLevelModulated() const noexcept
{
    for (const auto& level : stepGainsL)
        if (isModulated (*level))
            return true;

    return false;
}

void StepSequencerProcessor::prepare (int blockSize, float newSampleRate)
{
    rateValues.setSize (2, juce::jmax (0, blockSize), false, false, true);

    const auto rate = juce::jmax (1.0f, newSampleRate);

    for (auto& f : filters)
    {
        f.setSampleRate (rate);
        f.reset();
    }

    // The play head is only valid while processing: its position is read there.
    positionInfo = HostPosition();
    positionInfo.sampleRate = rate;

    for (size_t c = 0; c < channels.size(); ++c)
    {
        channels[c].sampleRate = rate;
        channels[c].updateIncrement();
        rates[c].setHostTempo (positionInfo);
    }

    gain->prepare (blockSize);
    applySeedRequest();
    channelsInStep = false;
    reset();
}

void StepSequencerProcessor::advanceUnheard (int numSamples) noexcept
{
    // The phase moves on through the cycle at the rate in use; the step is chosen from it when
    // the sequencer next runs, a synced one locked to the host's position first while it plays.
    for (size_t c = 0; c < channels.size(); ++c)
        channels[c].setRate (rates[c].getRateHz());

    auto moveOn = [numSamples] (double phase, double increment)
    {
        const auto moved = phase + increment * (double) numSamples;
        return std::isfinite (moved) ? moved - std::floor (moved) : 0.0;
    };

    // Channels in step (the same phase and increment, bit for bit) land on one phase: moved once.
    auto& left = channels[0];
    auto& right = channels[1];
    const auto inStep = std::memcmp (&left.phase, &right.phase, sizeof left.phase) == 0
                     && std::memcmp (&left.increment, &right.increment, sizeof left.increment) == 0;
    left.phase = moveOn (left.phase, left.increment);
    right.phase = inStep ? left.phase : moveOn (right.phase, right.increment);
}

void StepSequencerProcessor::resumeAfterSkipping() noexcept
{
    // The skipped blocks moved the channels on without the set-up's checks.
    channelsInStep = false;

    for (auto* parameter : { freeRate.get(), syncedPeriod.get(), gain->gainParam.get() })
        parameter->settleSmoother();

    for (auto& level : stepGainsL)
        level->settleSmoother();
}

//==============================================================================
void StepSequencerProcessor::getStepIndex (StepChannel& ch, bool force) noexcept
{
    auto position = (int) std::trunc (ch.cycleLength * ch.phase);

    if (position == ch.lastPosition && ! force)
        return;

    ch.lastPosition = position;

    if (position >= ch.cycleLength)
    {
        ch.phase = 0.0;
        ch.lastPosition = 0;
        position = 0;
    }

    const auto n = ch.cycleLength;
    const auto numSteps = ch.numSteps.load();
    auto step = ch.currentStep.load();

    switch (ch.direction)
    {
        case forward:
            step = position;
            break;
        case reverse:
            step = n - 1 - position;
            break;
        case pingPong1:
            step = position < numSteps ? position : n - position;
            break;
        case pingPong2:
            step = position < numSteps ? position : n - 1 - position;
            break;
        case randomOrder:
            step = ch.random.nextInt (juce::jmax (1, n));
            break;
        case randomWalk:
            if (ch.random.nextFloat() > 0.5f)
            {
                if (++step >= n)
                    step = 0;
            }
            else
            {
                const auto before = step--;

                if (before <= 0)
                    step = n - 1;
            }
            break;
        default:
            break;
    }

    step = juce::jlimit (0, juce::jmax (0, n - 1), step);
    ch.currentStep.store (step, std::memory_order_release);  // only this thread writes it

    // A step that is off holds the step before it.
    const auto index = juce::jlimit (0, maxSteps - 1, step);

    if (ch.steps[(size_t) index].active.load())
        ch.outputStep = index;
}

inline void StepSequencerProcessor::updateRate (int c, bool synced, float value) noexcept
{
    auto& rate = rates[(size_t) c];
    rate.setFromRateParameter (synced, value);

    channels[(size_t) c].setRate (rate.getRateHz());
}

int StepSequencerProcessor::StepChannel::samplesBeforeMove (int limit) const noexcept
{
    // Only for a phase that moves forward, or not at all, from a position inside the cycle
    // that the direction rule has already seen.
    const auto cycle = (double) cycleLength;
    const auto position = cycle * phase;

    if (! (increment >= 0.0 && position >= 0.0 && position < cycle && (int) position == lastPosition))
        return 0;

    const auto perSample = cycle * increment;

    if (perSample == 0.0)
        return limit;

    // The phase is summed sample by sample, and each sum rounds; the margin (a millionth of a
    // step) is thousands of times what those roundings can add up to within a block.
    const auto room = (double) (lastPosition + 1) - position - 1.0e-6;
    const auto safe = room / perSample;
    return safe >= (double) limit ? limit : (safe >= 1.0 ? (int) safe : 0);
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline void StepSequencerProcessor::renderSteps (StepChannel& ch, float* out, int startSample, int end) noexcept
{
    // The position in the cycle moves seldom: only a change of it (or a position outside the
    // cycle) needs the direction rule; otherwise the step holds. Runs the phase is sure to
    // stay inside its position for are filled at once; near a move, sample by sample.
    const auto cycle = (double) ch.cycleLength;
    auto j = startSample;

    while (j < end)
    {
        const auto level = ch.steps[(size_t) ch.outputStep].level.load (std::memory_order_relaxed);
        const auto run = ch.samplesBeforeMove (end - j);

        if (run > 0)
        {
            auto phase = ch.phase;
            const auto increment = ch.increment;
            int k = 0;

            // The same sums in the same order, four to a pass of the loop.
            for (; k + 4 <= run; k += 4)
            {
                phase += increment;
                phase += increment;
                phase += increment;
                phase += increment;
            }

            for (; k < run; ++k)
                phase += increment;

            ch.phase = phase;
            shortops::fill (out + j, level, run);
            j += run;
            continue;
        }

        ch.phase += ch.increment;
        const auto position = cycle * ch.phase;

        if (! (position >= 0.0 && position < cycle && (int) position == ch.lastPosition))
            getStepIndex (ch, false);

        out[j++] = ch.steps[(size_t) ch.outputStep].level.load (std::memory_order_relaxed);
    }
}

void StepSequencerProcessor::renderModulatedSteps (int c, float* out, int startSample, int end, bool synced,
                                                   bool rateConstant) noexcept
{
    auto& ch = channels[(size_t) c];
    const auto* rateIn = rateValues.getReadPointer (c);

    for (int j = startSample; j < end; ++j)
    {
        if (! rateConstant)
            updateRate (c, synced, rateIn[j]);

        ch.phase += ch.increment;
        getStepIndex (ch, false);

        auto value = ch.steps[(size_t) ch.outputStep].level.load (std::memory_order_relaxed);
        const auto& modulation = stepGainsL[(size_t) ch.outputStep]->modulationBuffer;

        if (! modulation.hasBeenCleared() && modulation.getNumSamples() > j && modulation.getNumChannels() > c)
            value = juce::jlimit (0.0f, 1.0f, value + modulation.getSample (c, j));

        out[j] = value;
    }
}

void StepSequencerProcessor::process (float* const* outputs, int startSample, int numSamples, int numOutputChannels)
{
    if (numSamples < 1 || startSample < 0 || startSample + numSamples > rateValues.getNumSamples())
        return;

    // A new seed for the right channel takes it out of step with the left.
    const auto reseeded = applySeedRequest();

    // Per-sample runs (when the sequencer's own parameters are modulated) lock to the host's
    // position at the block's first sample only and run on freely from there.
    const auto blockStart = startSample == 0;

    if (blockStart)
    {
        if (const auto* position = processor.getHostBlockPosition())
            positionInfo.updateFrom (*position, processor.getHostBlockOffset());
        else
            positionInfo.updateFrom (processor.getPlayHead(), processor.getHostBlockOffset());
    }

    // The range's mapping and its snap only when the parameter moved.
    const auto steps = (int) numStepsOfValue.get (numStepsParam->readNormalisedValue(), [this] (float value)
    {
        return std::trunc (numStepsParam->range.convertFrom0to1 (value));
    });
    auto cycleChanged = false;

    for (auto& ch : channels)
    {
        if (ch.numSteps.load() != steps)
        {
            ch.numSteps.exchange (juce::jlimit (ch.minSteps, ch.maxSteps, steps));
            ch.updateCycle();
            cycleChanged = true;
        }
    }

    const auto synced = syncOrFreeReader.read() > 0.5f;
    auto* const* rateIn = rateValues.getArrayOfWritePointers();
    const auto rateConstant = (synced ? *syncedPeriod : *freeRate).getRealValuesOrOne (rateIn, startSample, numSamples, true);

    // The engine knows when no connection wrote a parameter of the sequencer: then none of the
    // sixteen step levels needs a look.
    const auto levelsUnmodulated = settledPathAllowed && areParametersKnownUnmodulated();
    const auto perSample = ! rateConstant || (! levelsUnmodulated && anyStepLevelModulated());
    const auto newDirection = direction.load();
    const auto end = startSample + numSamples;

    const auto channelsToRender = juce::jmin (numChannels, numOutputChannels);

    // Settled, the usual mono block: both channels in step from the last block at the same
    // free rate, direction, cycle and seed, so the set-up below would set nothing and find
    // them in step again.
    if (! perSample && ! synced && channelsToRender == 2 && ! reseeded && ! cycleChanged
        && canRenderSettled (newDirection, rateIn[0][startSample], rateIn[1][startSample]) && channelsHaveOnePattern())
    {
        renderSteps (channels[0], outputs[0], startSample, end);
        channels[1].followStateOf (channels[0]);
        filterAndScale (filters, *gain, outputs, startSample, numSamples, channelsToRender, true, numOutputChannels);
        return;
    }

    for (int c = 0; c < channelsToRender; ++c)
    {
        auto& ch = channels[(size_t) c];
        auto& rate = rates[(size_t) c];

        if (rate.isSynced())
            rate.refreshFromHost (positionInfo);

        if (newDirection != ch.direction)
        {
            ch.direction = newDirection;
            ch.updateCycle();

            if (! isRandomDirection (newDirection))
                getStepIndex (ch, true);
        }

        updateRate (c, synced, rateIn[c][startSample]);

        if (synced && blockStart && positionInfo.isPlaying)
        {
            // One step lasts one period: the whole pattern cycle is locked to the host.
            const auto beatsPerCycle = (double) ch.cycleLength * (double) rate.getBeatsPerPeriod();

            if (beatsPerCycle > 0.0)
            {
                ch.phase = positionInfo.getPhaseInCycle (beatsPerCycle);
                getStepIndex (ch, false);
            }
        }
    }

    // In mono both channels usually play the same pattern in step: played once, and copied
    // to the right channel by the output filtering.
    const auto identicalChannels = ! perSample && channelsToRender == 2 && channels[0].runsInStepWith (channels[1])
                                   && channelsHaveOnePattern();

    channelsInStep = identicalChannels;

    if (identicalChannels)
    {
        renderSteps (channels[0], outputs[0], startSample, end);
        channels[1].followStateOf (channels[0]);
    }
    else
    {
        for (int c = 0; c < channelsToRender; ++c)
        {
            if (perSample)
                renderModulatedSteps (c, outputs[c], startSample, end, synced, rateConstant);
            else
                renderSteps (channels[(size_t) c], outputs[c], startSample, end);
        }
    }

    filterAndScale (filters, *gain, outputs, startSample, numSamples, channelsToRender, identicalChannels,
                    numOutputChannels);
}
}
