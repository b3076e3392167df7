/*
 * A stereo envelope-follower modulation source. Each channel's rectified input passes through a
 * one-pole filter that rises with an attack coefficient and falls with a release one, and a gain
 * stage scales the result. The constructor registers attack, release and gain as parameters for
 * the modulation matrix. prepare must run before process to size the per-sample time buffers and
 * to compute coefficients for the sample rate. process takes a two-channel SIMD path when both
 * times are constant over the block and the sample-by-sample path otherwise.
 */
#include "modulation/EnvProcessor.h"
#include "core/params/ParamsUtils.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

#include <algorithm>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 // Set on x86 builds with SSE2. Elsewhere, runPair runs its scalar loop over the whole range.
 #define SHARDEX_ENV_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_ENV_IN_SSE2 0
#endif

namespace qz
{
namespace
{
// The skew places centre at the knob's midpoint. For example, attack from 0 to 1000 ms with centre
// 200 gives 200 ms at 0.5.
juce::NormalisableRange<float> timeRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end);
    range.setSkewForCentre (centre);
    return range;
}
}

float EnvProcessor::attackCoefficient (float milliseconds, float sampleRate) noexcept
{
    // The coefficient is e^(-1/samples). For example, 10 ms at 48 kHz is 480 samples, giving about
    // 0.99792. A zero or negative time gives 0, so the envelope jumps straight to the input.
    const auto samples = milliseconds * 0.001f * sampleRate;
    return samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
}

float EnvProcessor::releaseCoefficient (float milliseconds, float sampleRate) noexcept
{
    // The time is clamped to at least one sample, so the coefficient is at least e^-1 (about
    // 0.368) and release is never instant.
    return std::exp (-1.0f / juce::jmax (milliseconds * 0.001f * sampleRate, 1.0f));
}

void EnvProcessor::Follower::setTimes (float attackMs, float releaseMs) noexcept
{
    // Coefficients are recomputed only when a time changes, which skips the exp calls while times
    // hold. The sample rate must already have been set by prepare.
    if (attackMs != attackTime)
    {
        attackTime = attackMs;
        attackCoef = attackCoefficient (attackMs, sampleRate);
    }

    if (releaseMs != releaseTime)
    {
        releaseTime = releaseMs;
        releaseCoef = releaseCoefficient (releaseMs, sampleRate);
    }
}

float EnvProcessor::Follower::next (float magnitude) noexcept
{
    // Rising input uses the attack coefficient, and anything else the release one. Each step moves
    // the envelope a fraction 1 - coef of the way to the magnitude; for example, envelope 0,
    // magnitude 1 and coef 0.99 give 0.01.
    const auto coefficient = magnitude > envelope ? attackCoef : releaseCoef;
    envelope = (envelope - magnitude) * coefficient + magnitude;
    // A long silence would otherwise decay into denormals.
    juce::dsp::util::snapToZero (envelope);
    return envelope;
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline void EnvProcessor::Follower::runPair (Follower& left, Follower& right, const float* inLeft, const float* inRight,
                                                   float* outLeft, float* outRight, int start, int end) noexcept
{
    // i carries over between the loops. The SIMD loop takes whole groups of four and the scalar
    // loop finishes the rest, e.g. 18 samples run as four groups plus 2.
    auto i = start;

   #if SHARDEX_ENV_IN_SSE2
    // Lane 0 follows the left channel and lane 1 the right, each with the operations of next
    // in its order; lanes 2 and 3 carry along whatever the shuffles leave there, unread.
    const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto attack = _mm_setr_ps (left.attackCoef, right.attackCoef, 0.0f, 0.0f);
    const auto release = _mm_setr_ps (left.releaseCoef, right.releaseCoef, 0.0f, 0.0f);
    const auto below = _mm_set1_ps (-1.0e-8f), above = _mm_set1_ps (1.0e-8f);
    auto envelope = _mm_setr_ps (left.envelope, right.envelope, 0.0f, 0.0f);

    auto follow = [&] (__m128 magnitude)
    {
        const auto rising = _mm_cmpgt_ps (magnitude, envelope);
        // A branch-free select: the comparison mask picks attack in lanes that are rising and
        // release in the others.
        const auto coefficient = _mm_or_ps (_mm_and_ps (rising, attack), _mm_andnot_ps (rising, release));
        envelope = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (envelope, magnitude), coefficient), magnitude);
        // snapToZero: anything but a value beyond +-1e-8 (a NaN too) becomes +0.
        envelope = _mm_and_ps (envelope, _mm_or_ps (_mm_cmplt_ps (envelope, below), _mm_cmpgt_ps (envelope, above)));
        return envelope;
    };

    for (; i + 4 <= end; i += 4)
    {
        const auto l = _mm_loadu_ps (inLeft + i), r = _mm_loadu_ps (inRight + i);
        // Clearing the sign bit gives the absolute value, as std::abs does in next.
        const auto pairs01 = _mm_and_ps (_mm_unpacklo_ps (l, r), magnitudeMask);  // L0 R0 L1 R1
        const auto pairs23 = _mm_and_ps (_mm_unpackhi_ps (l, r), magnitudeMask);  // L2 R2 L3 R3
        // The four steps must run in sample order because each one reads the envelope left by the
        // previous one. movehl brings the next pair into lanes 0 and 1.
        const auto e0 = follow (pairs01);
        const auto e1 = follow (_mm_movehl_ps (pairs01, pairs01));
        const auto e2 = follow (pairs23);
        const auto e3 = follow (_mm_movehl_ps (pairs23, pairs23));
        const auto out01 = _mm_movelh_ps (e0, e1), out23 = _mm_movelh_ps (e2, e3);
        // out01 holds L R L R for samples 0 and 1, and out23 the same for samples 2 and 3. Taking
        // the even lanes gives the four left outputs, and the odd lanes the four right ones.
        _mm_storeu_ps (outLeft + i, _mm_shuffle_ps (out01, out23, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (outRight + i, _mm_shuffle_ps (out01, out23, _MM_SHUFFLE (3, 1, 3, 1)));
    }

    alignas (16) float states[4];
    // The vector state is written back so the scalar tail and the next block continue from it.
    _mm_store_ps (states, envelope);
    left.envelope = states[0];
    right.envelope = states[1];
   #endif

    for (; i < end; ++i)
    {
        outLeft[i] = left.next (std::abs (inLeft[i]));
        outRight[i] = right.next (std::abs (inRight[i]));
    }
}

//==============================================================================
EnvProcessor::EnvProcessor (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                            const juce::String& sourceName, const juce::String& sourceDisplayName,
                            const juce::String& idPrefix, const juce::String& namePrefix,
                            const juce::String& destinationPrefix)
    : ModulationSource (sourceName, sourceDisplayName)
{
    outputRange = 2;
    needsAudioInput = true;
    needsMidiInput = false;

    // Attack spans 0 to 1000 ms with 200 ms at mid-knob. Release spans 50 to 5000 ms with 1000 ms
    // at mid-knob.
    auto* attack = ParamsUtils::createAndAddFloatParam (tree, idPrefix + "Attack", namePrefix + "Attack",
                                                        timeRange (0.0f, 1000.0f, 200.0f), " ms", 0, attackDefault,
                                                        false, true, false, 1);
    attackParam = makeModulatable (tree, matrix, attack, destinationPrefix + "Attack");

    auto* release = ParamsUtils::createAndAddFloatParam (tree, idPrefix + "Release", namePrefix + "Release",
                                                         timeRange (50.0f, 5000.0f, 1000.0f), " ms", 0, releaseDefault,
                                                         false, true, false, 1);
    releaseParam = makeModulatable (tree, matrix, release, destinationPrefix + "Release");

    gain = std::make_unique<SourceGain> (tree, idPrefix, namePrefix, destinationPrefix);
    matrix.addDestination (gain->gainParam.get());
}

bool EnvProcessor::hasModulatedParameters()
{
    return isModulated (*attackParam) || isModulated (*gain->gainParam) || isModulated (*releaseParam);
}

void EnvProcessor::reset()
{
    for (auto& f : followers)
        f.envelope = 0.0f;
}

void EnvProcessor::resumeAfterSkipping() noexcept
{
    // Nothing followed the input meanwhile: the envelopes start from silence.
    reset();

    for (auto* parameter : { attackParam.get(), releaseParam.get(), gain->gainParam.get() })
        parameter->settleSmoother();
}

void EnvProcessor::prepare (int blockSize, float sampleRate)
{
    for (auto& f : followers)
    {
        // Coefficients are rebuilt only when the sample rate changes. The stored times are kept,
        // so a follower keeps its last times across prepare.
        if (sampleRate != f.sampleRate)
        {
            f.sampleRate = sampleRate;
            f.attackCoef = attackCoefficient (f.attackTime, sampleRate);
            f.releaseCoef = releaseCoefficient (f.releaseTime, sampleRate);
        }
    }

    // A negative block size counts as 0. Both time buffers hold two channels, and prepare ends by
    // clearing the envelopes.
    const auto size = juce::jmax (0, blockSize);
    gain->prepare (size);
    attackBuffer.setSize (2, size, false, false, true);
    releaseBuffer.setSize (2, size, false, false, true);
    reset();
}

void EnvProcessor::process (float* const* outputs, int startSample, int numSamples, int numChannels)
{
    const auto end = startSample + numSamples;

    // The block is skipped, leaving the outputs untouched, in any of these cases: the range is
    // empty or starts below zero; prepare sized the buffers shorter than its end; or the input has
    // no channels or too few samples.
    if (numSamples < 1 || startSample < 0 || attackBuffer.getNumSamples() < end || input.getNumChannels() == 0
        || (int) input.getNumSamples() < end)
        return;

    // Only as many channels as the input, the outputs and the followers all have are followed. The
    // remaining outputs copy channel 0 further down.
    const auto followed = juce::jmin ((int) input.getNumChannels(), numChannels, (int) followers.size());
    auto* const* attacks = attackBuffer.getArrayOfWritePointers();
    auto* const* releases = releaseBuffer.getArrayOfWritePointers();

    // Legacy mode reads the knob positions (0..1) as milliseconds.
    const auto legacy = legacyMode.load();
    // The returned flags choose the path below: when both are set, only the first sample's times
    // are read.
    const auto attackConstant = legacy ? attackParam->getNormalisedValuesOrOne (attacks, startSample, numSamples, true)
                                       : attackParam->getRealValuesOrOne (attacks, startSample, numSamples, true);
    const auto releaseConstant = legacy ? releaseParam->getNormalisedValuesOrOne (releases, startSample, numSamples, true)
                                        : releaseParam->getRealValuesOrOne (releases, startSample, numSamples, true);
    const auto timesConstant = attackConstant && releaseConstant;

    // A constant time may hold its first value only; the sample-by-sample run reads them all.
    if (! timesConstant)
    {
        // Both buffer channels are filled. For example, a constant attack with a varying release
        // has its first value copied over samples start+1 to end-1, so every index is readable.
        for (int c = 0; c < 2; ++c)
        {
            if (attackConstant)
                std::fill (attacks[c] + startSample + 1, attacks[c] + end, attacks[c][startSample]);

            if (releaseConstant)
                std::fill (releases[c] + startSample + 1, releases[c] + end, releases[c][startSample]);
        }
    }

    // runPair needs exactly two followed channels; any other count, or times that vary, go through
    // the per-channel loop.
    if (timesConstant && followed == 2)
    {
        // Each envelope waits on its own last value only: both channels in one loop overlap.
        auto& left = followers[0];
        auto& right = followers[1];
        left.setTimes (attacks[0][startSample], releases[0][startSample]);
        right.setTimes (attacks[1][startSample], releases[1][startSample]);
        Follower::runPair (left, right, input.getChannelPointer (0), input.getChannelPointer (1),
                           outputs[0], outputs[1], startSample, end);
    }
    else for (int c = 0; c < followed; ++c)
    {
        auto& follower = followers[(size_t) c];
        const auto* in = input.getChannelPointer ((size_t) c);
        auto* out = outputs[c];

        // With constant times, setTimes runs once per channel. Otherwise it runs every sample,
        // where it costs only a comparison unless a time changed.
        if (timesConstant)
            follower.setTimes (attacks[c][startSample], releases[c][startSample]);

        for (int i = startSample; i < end; ++i)
        {
            if (! timesConstant)
                follower.setTimes (attacks[c][i], releases[c][i]);

            out[i] = follower.next (std::abs (in[i]));
        }
    }

    // Mono input: the other channels repeat the first.
    for (int c = followed; c < numChannels; ++c)
        juce::FloatVectorOperations::copy (outputs[c] + startSample, outputs[0] + startSample, numSamples);

    // Gain is applied only with at least two output channels; a single output keeps the raw
    // envelope.
    if (numChannels >= 2)
        gain->process (outputs, startSample, numSamples, numChannels);
}
}
