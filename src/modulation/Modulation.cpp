#include "modulation/Modulation.h"
#include "core/ThreadRules.h"
#include "modulation/ModulationMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qz
{
namespace
{
// Inline loops: at 16-sample blocks a call per pass costs as much as the pass.
inline void scaleIntoLine (float* __restrict line, const float* __restrict in, float gain, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        line[i] = in[i] * gain;
}

inline void scaleIntoLine (float* __restrict line, const float* __restrict in, const float* __restrict gains,
                           int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        line[i] = in[i] * gains[i];
}

inline void addFromLine (float* __restrict out, const float* __restrict line, int numSamples, bool replace) noexcept
{
    if (replace)
        std::copy (line, line + numSamples, out);
    else
        for (int i = 0; i < numSamples; ++i)
            out[i] += line[i];
}

inline void scaleAndAdd (float* __restrict out, const float* __restrict in, float gain, int numSamples,
                         bool replace) noexcept
{
    if (replace)
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i] * gain;
    else
        for (int i = 0; i < numSamples; ++i)
            out[i] += in[i] * gain;
}

inline void scaleAndAdd (float* __restrict out, const float* __restrict in, const float* __restrict gains,
                         int numSamples, bool replace) noexcept
{
    if (replace)
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i] * gains[i];
    else
        for (int i = 0; i < numSamples; ++i)
            out[i] += in[i] * gains[i];
}

/** One frame into a destination: the first write takes both channels over, the right one as
    0 + x (what adding to a clear's zeros gives, a -0 included); later writes add. */
template <bool first>
inline void writeStereo (float& outL, float& outR, float l, float r) noexcept
{
    if constexpr (first)
    {
        outL = l;
        outR = 0.0f + r;
    }
    else
    {
        outL += l;
        outR += r;
    }
}

/** Both channels of a settled connection in one pass (a call and a loop less per range at
    small blocks). */
template <bool first>
inline void scaleAndAddStereo (float* __restrict outL, float* __restrict outR, const float* __restrict inL,
                               const float* __restrict inR, float gainL, float gainR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = inL[i] * gainL;
        const auto r = inR[i] * gainR;

        writeStereo<first> (outL[i], outR[i], l, r);
    }
}

/** At latency 0 the line gives back what is written into it: both in one pass, both channels. */
template <bool first>
inline void scaleIntoLineAndAddStereo (float* __restrict outL, float* __restrict outR, float* __restrict lineL,
                                       float* __restrict lineR, const float* __restrict inL,
                                       const float* __restrict inR, float gainL, float gainR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = inL[i] * gainL;
        const auto r = inR[i] * gainR;
        lineL[i] = l;
        lineR[i] = r;

        writeStereo<first> (outL[i], outR[i], l, r);
    }
}

/** The delayed samples leave the line and the scaled source enters it in one pass, both
    channels. Only for a latency of at least numSamples and ranges that wrap neither in the
    line nor where they read: then the samples read are never the ones written. */
template <bool first>
inline void scaleIntoLineAndAddDelayedStereo (float* __restrict outL, float* __restrict outR,
                                              float* __restrict writeL, float* __restrict writeR,
                                              const float* __restrict readL, const float* __restrict readR,
                                              const float* __restrict inL, const float* __restrict inR, float gainL,
                                              float gainR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        writeStereo<first> (outL[i], outR[i], readL[i], readR[i]);

        writeL[i] = inL[i] * gainL;
        writeR[i] = inR[i] * gainR;
    }
}

/** After a settled stereo pass took over [start, start + numSamples) of a destination whose
    clear was left to it: zeros what the pass left out, as the clear would have (nothing for a
    whole block of two channels, the usual case), and the clear is done. */
inline void takeOverUncleared (ModulationDestination& destination, int start, int numSamples) noexcept
{
    destination.clearPending = false;
    auto& buffer = destination.modulationBuffer;
    const auto size = buffer.getNumSamples();

    if (start == 0 && numSamples == size && buffer.getNumChannels() == 2)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        if (ch >= 2)
        {
            std::fill (data, data + size, 0.0f);
            continue;
        }

        std::fill (data, data + start, 0.0f);
        std::fill (data + start + numSamples, data + size, 0.0f);
    }
}

/** The clear the matrix left to the first write, made before a path that adds into zeros. */
inline void clearNow (ModulationDestination& destination) noexcept
{
    destination.clearPending = false;
    destination.modulationBuffer.clear();
}

inline bool sameAmountBits (float a, float b) noexcept
{
    std::uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

/** A channel's gain for a balance and a depth: the left one (channel 0) falls as the balance
    goes right. */
inline float channelGain (int channel, float balance, float depth) noexcept
{
    const auto sign = (channel % 2 == 0) ? -1.0f : 1.0f;
    return juce::jlimit (0.0f, 1.0f, 1.0f + sign * balance) * depth;
}
}

Modulation::Modulation (const juce::ValueTree& connectionTree, ModulationMatrix& owner)
    : state (connectionTree), matrix (owner)
{
}

Modulation::~Modulation()
{
    state.removeListener (this);
}

float Modulation::sanitiseAmount (const juce::var& value) noexcept
{
    if (value.isVoid() || value.isUndefined())
        return 0.0f;

    const auto amount = (double) value;

    if (! std::isfinite (amount))
        return 0.0f;

    return (float) juce::jlimit (-1.0, 1.0, amount);
}

void Modulation::refresh()
{
    jassert (corvel::threadrules::isMessageThread());

    sourceName = state[ModulationIds::source].toString();
    destinationID = state[ModulationIds::destination].toString();

    // Published one by one: each is whole on its own, and a block that sees a new source with
    // the old destination still adds a valid signal into a valid buffer.
    source.store (matrix.getSourceByName (sourceName.toRawUTF8()));
    destination.store (matrix.getDestinationByID (destinationID));
    depth.store (sanitiseAmount (state[ModulationIds::depth]));
    panning.store (sanitiseAmount (state[ModulationIds::panning]));
    bipolar.store (state.hasProperty (ModulationIds::bipolar) && (bool) state[ModulationIds::bipolar]);
    active.store (! state.hasProperty (ModulationIds::active) || (bool) state[ModulationIds::active]);

    // After every value above: a block that sees this sees them all.
    matrix.noteConnectionEdited();
}

void Modulation::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree == state)
        refresh();
}

void Modulation::prepare (int blockSize, float)
{
    blockSize = juce::jmax (0, blockSize);
    depthBuffer.setSize (1, blockSize, false, false, true);
    panningBuffer.setSize (1, blockSize, false, false, true);
    gainBuffer.setSize (2, blockSize, false, false, true);
    preparedSamples = blockSize;

    // Long enough for the largest latency of any destination, so a connection moved to
    // another parameter never needs a longer line on the audio thread.
    latencyDelay.setSize (2, juce::jmax (4, blockSize + matrix.getLargestLatency() + 1), false, true, true);
    latencyDelay.clear();
    latencyWritePosition = 0;
    samplesAtNoLatency = 0;
    lineWritesPaused = false;
    plannedSource = nullptr;
}

void Modulation::computeSettledGains() noexcept
{
    settledGainLeft = channelGain (0, panningRamp.target, depthRamp.target);
    settledGainRight = channelGain (1, panningRamp.target, depthRamp.target);
    settledGainsKnown = true;
}

inline void Modulation::refreshSettledGains() noexcept
{
    if (! settledGainsKnown)
        computeSettledGains();
}

ModulationDestination* Modulation::process (int startSample, int numSamples) noexcept
{
    // Each pointer is read once: the message thread may clear either at any moment, and the
    // block works on what it read.
    auto* const src = source.load();
    auto* const dest = destination.load();

    if (! contributes (src, dest))
        return nullptr;

    return processContributing (src, dest, startSample, numSamples);
}

template <bool fromStart>
forcedinline ModulationDestination* Modulation::processRange (ModulationSource* src, ModulationDestination* dest,
                                                              int startSampleGiven, int numSamples) noexcept
{
    const auto startSample = fromStart ? 0 : startSampleGiven;
    // Whatever this call does, the pass kept before may no longer be what the next block needs:
    // a whole block that takes a settled pass keeps its own below.
    plannedSource = nullptr;
    const auto channels = juce::jmin (src->output.getNumChannels(), dest->modulationBuffer.getNumChannels(), 2);

    if (numSamples < 1 || startSample < 0)
        return nullptr;

    const auto end = startSample + numSamples;

    // The engine feeds ranges within the prepared block; anything longer is refused whole.
    if (end > preparedSamples || end > src->output.getNumSamples() || end > dest->modulationBuffer.getNumSamples())
        return nullptr;

    // The ramps' targets change only here: the settled gains are computed again when one moves.
    if (const auto newDepth = depth.load(), newBalance = panning.load();
        newDepth != depthRamp.target || newBalance != panningRamp.target)
    {
        depthRamp.setTarget (newDepth);
        panningRamp.setTarget (newBalance);
        settledGainsKnown = false;
        // The depth may now ramp, and whether the connection contributes with it.
        matrix.walkConnectionsAgain();
    }

    // Settled depth and balance (the usual case) give one gain per channel: the ramps' buffers
    // would only repeat their targets.
    const auto constantGain = depthRamp.atTarget && panningRamp.atTarget;
    const float* depths = &depthRamp.target;
    const float* balances = &panningRamp.target;

    if (! constantGain)
    {
        auto* depthValues = depthBuffer.getWritePointer (0, startSample);
        auto* balanceValues = panningBuffer.getWritePointer (0, startSample);
        depthRamp.fill (depthValues, numSamples);
        panningRamp.fill (balanceValues, numSamples);
        depths = depthValues;
        balances = balanceValues;
    }

    // Every range passes the latency line, also at latency 0 until that has lasted the line's
    // length, so a latency change soon after finds the recent history in it: the scaled
    // source is written into the line and read back the latency earlier (at 0, what was just
    // written), straight into the destination. The samples read must not have been
    // overwritten by this very range.
    const auto size = latencyDelay.getNumSamples();
    const auto latency = juce::jlimit (0, juce::jmax (0, size - numSamples), dest->latency);
    auto readPosition = latencyWritePosition - latency;

    if (readPosition < 0)
        readPosition += size;

    // A cleared destination is taken over by the first channel written, as AudioBuffer::addFrom
    // does; its other channels add to the zeros the clear left (the settled stereo passes write
    // the right one as 0 + x, the same). One whose clear the matrix left to its first write
    // (clearPending) is taken over the same way by those passes, which then zero what the range
    // left out; the other paths clear it first.
    const auto uncleared = dest->clearPending;
    const auto wasCleared = uncleared || dest->modulationBuffer.hasBeenCleared();

    if (latency == 0)
    {
        if (samplesAtNoLatency >= size)
        {
            lineWritesPaused = true;

            // Settled stereo, the usual case, here: the general path is a call away.
            if (constantGain && channels == 2)
            {
                refreshSettledGains();
                const auto gainL = settledGainLeft;
                const auto gainR = settledGainRight;
                const auto* const* ins = src->output.getArrayOfReadPointers();
                auto* const* outs = dest->modulationBuffer.getArrayOfWritePointers();

                if (wasCleared)
                    scaleAndAddStereo<true> (outs[0] + startSample, outs[1] + startSample, ins[0] + startSample,
                                             ins[1] + startSample, gainL, gainR, numSamples);
                else
                    scaleAndAddStereo<false> (outs[0] + startSample, outs[1] + startSample, ins[0] + startSample,
                                              ins[1] + startSample, gainL, gainR, numSamples);

                if (uncleared)
                    takeOverUncleared (*dest, startSample, numSamples);

                if constexpr (fromStart)
                    keepPlan (src, dest, numSamples, latency, true);
            }
            else
            {
                if (uncleared)
                    clearNow (*dest);

                addDirect (*src, *dest, channels, startSample, numSamples, depths, balances, constantGain,
                           wasCleared);
            }

            return wasCleared && ! dest->modulationBuffer.hasBeenCleared() ? dest : nullptr;
        }

        samplesAtNoLatency += numSamples;
    }
    else
    {
        // The writes stopped a while ago: what the line holds is long gone.
        if (lineWritesPaused)
            latencyDelay.clear();

        lineWritesPaused = false;
        samplesAtNoLatency = 0;
    }

    // Settled gains on a range that wraps nowhere in the line, at a latency the range never
    // reads back from itself (the usual case): one pass for both channels. Everything else takes
    // the general path, kept out of this one so its set-up costs nothing here.
    const auto noWrap = numSamples <= size - latencyWritePosition && numSamples <= size - readPosition;

    if (constantGain && channels == 2 && noWrap && (latency == 0 || latency >= numSamples))
    {
        refreshSettledGains();
        const auto gainL = settledGainLeft;
        const auto gainR = settledGainRight;
        const auto* const* ins = src->output.getArrayOfReadPointers();
        auto* const* rings = latencyDelay.getArrayOfWritePointers();
        auto* const* outs = dest->modulationBuffer.getArrayOfWritePointers();
        const auto* inL = ins[0] + startSample;
        const auto* inR = ins[1] + startSample;
        auto* outL = outs[0] + startSample;
        auto* outR = outs[1] + startSample;
        auto* writeL = rings[0] + latencyWritePosition;
        auto* writeR = rings[1] + latencyWritePosition;

        if (latency == 0)
        {
            if (wasCleared)
                scaleIntoLineAndAddStereo<true> (outL, outR, writeL, writeR, inL, inR, gainL, gainR, numSamples);
            else
                scaleIntoLineAndAddStereo<false> (outL, outR, writeL, writeR, inL, inR, gainL, gainR, numSamples);
        }
        else
        {
            const auto* readL = rings[0] + readPosition;
            const auto* readR = rings[1] + readPosition;

            if (wasCleared)
                scaleIntoLineAndAddDelayedStereo<true> (outL, outR, writeL, writeR, readL, readR, inL, inR, gainL,
                                                        gainR, numSamples);
            else
                scaleIntoLineAndAddDelayedStereo<false> (outL, outR, writeL, writeR, readL, readR, inL, inR, gainL,
                                                         gainR, numSamples);
        }

        if (uncleared)
            takeOverUncleared (*dest, startSample, numSamples);

        // At latency 0 the line is still filling: not a pass a plan keeps.
        if constexpr (fromStart)
            keepPlan (src, dest, numSamples, latency, latency > 0);
    }
    else
    {
        if (uncleared)
            clearNow (*dest);

        addThroughLine (*src, *dest, channels, startSample, numSamples, depths, balances, constantGain, readPosition,
                        wasCleared);
    }

    // A range is never longer than the line, so one wrap at most.
    latencyWritePosition += numSamples;

    if (latencyWritePosition >= size)
        latencyWritePosition -= size;

    return wasCleared && ! dest->modulationBuffer.hasBeenCleared() ? dest : nullptr;
}

ModulationDestination* Modulation::processContributing (ModulationSource* src, ModulationDestination* dest,
                                                        int startSample, int numSamples) noexcept
{
    return processRange<false> (src, dest, startSample, numSamples);
}

void Modulation::keepPlan (const ModulationSource* src, const ModulationDestination* dest, int numSamples,
                           int latency, bool settledPass) noexcept
{
    // Kept only for a latency the clamp left as it was, so the plan's key is the destination's own.
    if (settledPass && settledPlanAllowed && latency == dest->latency)
    {
        plannedSource = src;
        plannedDestination = dest;
        plannedSamples = numSamples;
        plannedLatency = latency;
    }
}

ModulationDestination* Modulation::processWholeBlockInGeneral (ModulationSource* src, ModulationDestination* dest,
                                                               int numSamples) noexcept
{
    return processRange<true> (src, dest, 0, numSamples);
}

ModulationDestination* Modulation::processWholeBlock (ModulationSource* src, ModulationDestination* dest,
                                                      int numSamples) noexcept
{
    const auto& in = src->output;
    auto& out = dest->modulationBuffer;

    // The plan's inputs, all but the line's positions: anything else moved, the general path
    // decides (and keeps a new plan if it can). Same depth and balance as the ramps' targets:
    // the ramps, still at them, and the settled gains stay.
    // (A plan is kept for a length of at least 1; the same bits of depth and balance are the
    // same values, which the general path would compare as floats.)
    const auto planned = src == plannedSource && dest == plannedDestination && numSamples == plannedSamples
                      && dest->latency == plannedLatency && sameAmountBits (depth.load(), depthRamp.target)
                      && sameAmountBits (panning.load(), panningRamp.target) && in.getNumChannels() >= 2
                      && out.getNumChannels() >= 2 && numSamples <= in.getNumSamples() && numSamples <= out.getNumSamples();

    // (Told to the compiler as the usual case, or it takes the passes below for rare ones and
    // leaves their loops unvectorised.)
    if (__builtin_expect (! planned, 0))
        return processWholeBlockInGeneral (src, dest, numSamples);

    // A plan's latency is 0 or at least its block (so what a block reads was never written by it).
    const auto delayed = plannedLatency >= numSamples;
    const auto size = latencyDelay.getNumSamples();
    auto readPosition = latencyWritePosition - plannedLatency;

    if (readPosition < 0)
        readPosition += size;

    // Through the line, a block that wraps in it takes the general path (before anything here
    // touched a buffer's clear mark), which keeps the plan.
    if (__builtin_expect (delayed && (numSamples > size - latencyWritePosition || numSamples > size - readPosition), 0))
        return processWholeBlockInGeneral (src, dest, numSamples);

    const auto uncleared = dest->clearPending;
    const auto wasCleared = uncleared || out.hasBeenCleared();
    const auto gainL = settledGainLeft;
    const auto gainR = settledGainRight;
    const auto* const* ins = in.getArrayOfReadPointers();
    auto* const* outs = out.getArrayOfWritePointers();

    if (! delayed)
    {
        if (wasCleared)
            scaleAndAddStereo<true> (outs[0], outs[1], ins[0], ins[1], gainL, gainR, numSamples);
        else
            scaleAndAddStereo<false> (outs[0], outs[1], ins[0], ins[1], gainL, gainR, numSamples);
    }
    else
    {
        auto* const* rings = latencyDelay.getArrayOfWritePointers();
        auto* writeL = rings[0] + latencyWritePosition;
        auto* writeR = rings[1] + latencyWritePosition;
        const auto* readL = rings[0] + readPosition;
        const auto* readR = rings[1] + readPosition;

        if (wasCleared)
            scaleIntoLineAndAddDelayedStereo<true> (outs[0], outs[1], writeL, writeR, readL, readR, ins[0], ins[1],
                                                    gainL, gainR, numSamples);
        else
            scaleIntoLineAndAddDelayedStereo<false> (outs[0], outs[1], writeL, writeR, readL, readR, ins[0], ins[1],
                                                     gainL, gainR, numSamples);

        latencyWritePosition += numSamples;

        if (latencyWritePosition >= size)
            latencyWritePosition -= size;
    }

    if (uncleared)
        takeOverUncleared (*dest, 0, numSamples);

    return wasCleared ? dest : nullptr;
}

void Modulation::addDirect (const ModulationSource& src, ModulationDestination& dest, int channels, int startSample,
                            int numSamples, const float* depths, const float* balances, bool constantGain,
                            bool wasCleared) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto sign = (ch % 2 == 0) ? -1.0f : 1.0f;
        const auto* in = src.output.getReadPointer (ch, startSample);
        auto* out = dest.modulationBuffer.getWritePointer (ch, startSample);
        const auto replace = wasCleared && ch == 0;

        if (constantGain)
        {
            scaleAndAdd (out, in, channelGain (ch, balances[0], depths[0]), numSamples, replace);
        }
        else
        {
            auto* gains = gainBuffer.getWritePointer (ch, startSample);

            for (int i = 0; i < numSamples; ++i)
                gains[i] = juce::jlimit (0.0f, 1.0f, 1.0f + sign * balances[i]) * depths[i];

            scaleAndAdd (out, in, gains, numSamples, replace);
        }
    }
}

void Modulation::addThroughLine (const ModulationSource& src, ModulationDestination& dest, int channels, int startSample,
                                 int numSamples, const float* depths, const float* balances, bool constantGain,
                                 int readPosition, bool wasCleared) noexcept
{
    const auto size = latencyDelay.getNumSamples();
    const auto firstWrite = juce::jmin (numSamples, size - latencyWritePosition);
    const auto firstRead = juce::jmin (numSamples, size - readPosition);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto sign = (ch % 2 == 0) ? -1.0f : 1.0f;
        const auto* in = src.output.getReadPointer (ch, startSample);
        auto* ring = latencyDelay.getWritePointer (ch);
        auto* out = dest.modulationBuffer.getWritePointer (ch, startSample);
        const auto replace = wasCleared && ch == 0;

        if (constantGain)
        {
            const auto gain = juce::jlimit (0.0f, 1.0f, 1.0f + sign * balances[0]) * depths[0];
            scaleIntoLine (ring + latencyWritePosition, in, gain, firstWrite);
            scaleIntoLine (ring, in + firstWrite, gain, numSamples - firstWrite);
        }
        else
        {
            auto* gains = gainBuffer.getWritePointer (ch, startSample);

            for (int i = 0; i < numSamples; ++i)
                gains[i] = juce::jlimit (0.0f, 1.0f, 1.0f + sign * balances[i]) * depths[i];

            scaleIntoLine (ring + latencyWritePosition, in, gains, firstWrite);
            scaleIntoLine (ring, in + firstWrite, gains + firstWrite, numSamples - firstWrite);
        }

        addFromLine (out, ring + readPosition, firstRead, replace);
        addFromLine (out + firstRead, ring, numSamples - firstRead, replace);
    }
}
}
