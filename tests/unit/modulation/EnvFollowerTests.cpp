#include "unit/support/SourceTestProcessor.h"
#include "unit/support/StubProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace shardex::test;

namespace
{
/** Runs the follower over the input in engine-sized blocks; returns both output channels. */
std::array<std::vector<float>, 2> follow (qz::EnvProcessor& env, juce::AudioBuffer<float>& input)
{
    std::array<std::vector<float>, 2> out;
    juce::MidiBuffer midi;

    for (int done = 0; done < input.getNumSamples(); done += SourceRig::blockSize)
    {
        const auto n = juce::jmin (SourceRig::blockSize, input.getNumSamples() - done);
        env.setInput (juce::dsp::AudioBlock<float> (input).getSubBlock ((size_t) done, (size_t) n), midi);
        env.processBlock (0, n);

        for (int c = 0; c < 2; ++c)
            out[(size_t) c].insert (out[(size_t) c].end(), env.output.getReadPointer (c), env.output.getReadPointer (c) + n);
    }

    return out;
}

/** Silence, then a burst at full level, then silence again. */
juce::AudioBuffer<float> burst (int channels, int silence, int length, int after)
{
    juce::AudioBuffer<float> b (channels, silence + length + after);
    b.clear();

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c, silence), c == 0 ? 1.0f : -0.5f, length);

    return b;
}

constexpr int settle = 1024;  // lets the parameter smoothing reach the knob values
}

TEST (EnvFollower, FollowsABurstWithItsAttackAndRelease)
{
    SourceRig rig;
    auto& env = *rig.p->env;
    EXPECT_TRUE (env.needsAudioInput);
    EXPECT_EQ (env.name, "EnvProcessor0");
    EXPECT_EQ (env.displayName, "ENV 1");

    auto input = burst (2, settle, 48000, 48000);
    const auto out = follow (env, input);
    const auto& left = out[0];

    EXPECT_EQ (left[settle - 1], 0.0f);
    // 50 ms attack: 1 - 1/e after 2400 samples.
    EXPECT_NEAR (left[settle + 2399], 1.0f - std::exp (-1.0f), 2e-3f);
    EXPECT_NEAR (left[settle + 47999], 1.0f, 1e-4f);  // single precision stalls just below the input
    // 500 ms release: e^-2 of the peak after one second of silence.
    EXPECT_NEAR (left.back(), std::exp (-2.0f), 2e-3f);
    // Each channel follows its own input.
    EXPECT_NEAR (out[1][settle + 47999], 0.5f, 1e-4f);
}

TEST (EnvFollower, AttackOfZeroJumpsAndGainScales)
{
    SourceRig rig;
    auto& p = *rig.p;
    p.setReal ("env0Attack", 0.0f);
    p.setReal ("env0Gain", 50.0f);

    auto input = burst (2, settle, 100, 0);
    const auto out = follow (*p.env, input);
    EXPECT_NEAR (out[0][settle], 0.5f, 1e-6f);
    EXPECT_NEAR (out[1][settle], 0.25f, 1e-6f);
}

TEST (EnvFollower, LegacyModeReadsKnobPositionsAsMilliseconds)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& env = *p.env;
    p.setReal ("env0Release", 50.0f);  // knob at 0: release of "0 ms", one sample
    env.legacyMode = true;

    auto input = burst (1, settle, 2000, 10);
    const auto out = follow (env, input);

    const auto position = env.attackParam->range.convertTo0to1 (50.0f);
    ASSERT_GT (position, 0.0f);
    ASSERT_LT (position, 1.0f);
    const auto attack = std::exp (-1.0f / (position * 0.001f * 48000.0f));
    EXPECT_NEAR (out[0][settle], 1.0f - attack, 1e-5f);
    EXPECT_NEAR (out[0][settle + 1999], 1.0f, 1e-5f);
    EXPECT_NEAR (out[0][settle + 2000], std::exp (-1.0f), 1e-5f);

    // Mono input: the right output repeats the left.
    EXPECT_EQ (out[1], out[0]);
}

TEST (EnvFollower, BlockBeforePrepareWritesNothing)
{
    StubProcessor stub;
    juce::ValueTree matrixTree (qz::ModulationIds::matrix);
    qz::ModulationMatrix matrix (matrixTree, nullptr);
    qz::EnvProcessor env (stub.tree, matrix, "EnvProcessor0", "ENV 1", "env0", "ENV 1 - ", "ENVs > ENV 1 - ");

    EXPECT_EQ (stub.tree.getParameter ("env0Attack")->getName (100), "ENV 1 - Attack");
    EXPECT_EQ (matrix.getDestinationNames().joinIntoString ("|"),
               "ENVs > ENV 1 - Attack|ENVs > ENV 1 - Release|ENVs > ENV 1 - Gain");

    juce::AudioBuffer<float> input (2, 64);
    input.clear();
    juce::MidiBuffer midi;
    env.output.setSize (2, 64);
    juce::FloatVectorOperations::fill (env.output.getWritePointer (0), -0.3f, 64);
    juce::FloatVectorOperations::fill (env.output.getWritePointer (1), 0.2f, 64);

    env.setInput (juce::dsp::AudioBlock<float> (input), midi);
    env.processBlock (0, 64);

    EXPECT_EQ (env.output.getSample (0, 10), -0.3f);
    EXPECT_FLOAT_EQ (env.displayLeft.load(), 0.3f);
    EXPECT_FLOAT_EQ (env.displayRight.load(), 0.2f);
}

// Blocks of any size follow alike, to the bit: long blocks run both channels side by side in
// one vector register, the samples left over one at a time. Noise between silences and
// bursts, so attacks, releases and the snap to zero all happen.
TEST (EnvFollower, BlocksOfAnySizeFollowAlike)
{
    SourceRig whole, pieces;

    for (auto* rig : { &whole, &pieces })
    {
        rig->p->setReal ("env0Attack", 2.0f);
        rig->p->setReal ("env0Release", 60.0f);
        juce::AudioBuffer<float> silence (2, settle * 4);
        silence.clear();
        follow (*rig->p->env, silence);  // lets the times settle
    }

    auto input = burst (2, 3000, 9000, 30000);
    juce::Random random (5);

    for (int c = 0; c < 2; ++c)
        for (int i = 3000 + 9000 + 20000; i < input.getNumSamples(); ++i)
            input.setSample (c, i, random.nextFloat() * (c == 0 ? 1.0f : 0.25f) - 0.1f);

    const auto expected = follow (*whole.p->env, input);
    std::array<std::vector<float>, 2> followed;
    auto& env = *pieces.p->env;
    juce::MidiBuffer midi;

    for (int done = 0; done < input.getNumSamples();)
    {
        const auto n = juce::jmin (1 + random.nextInt (9), input.getNumSamples() - done);
        env.setInput (juce::dsp::AudioBlock<float> (input).getSubBlock ((size_t) done, (size_t) n), midi);
        env.processBlock (0, n);

        for (int c = 0; c < 2; ++c)
            followed[(size_t) c].insert (followed[(size_t) c].end(), env.output.getReadPointer (c), env.output.getReadPointer (c) + n);

        done += n;
    }

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (followed[(size_t) c].data(), expected[(size_t) c].data(), sizeof (float) * expected[(size_t) c].size()))
            << "channel " << c;
}
