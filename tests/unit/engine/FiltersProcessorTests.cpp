/*
 * Tests FiltersProcessor stages that all share one BareProcessor parameter tree and one modulation
 * matrix. The fixture adds stages by name, prepares the matrix and every stage, sets parameters
 * through the host-facing side, and runs signals through in blocks. The tests check the parameters
 * each name creates, that changes reach the module, and the filtered response. They also cover the
 * 256-sample type crossfade and switch-off ramp, per-sample following of modulation, stereo
 * against mono, realtime rules, long blocks and stability. A stage is prepared only if it was
 * added before prepare is called, and modulation written for a block is cleared once that block
 * has run.
 */
#include "unit/support/FilterTestSupport.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"

#include "core/PluginProcessor.h"
#include "engine/FilterKernels.h"
#include "engine/FiltersProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include "unit/support/BareProcessor.h"

using namespace shardex::test;

namespace
{
// Members are built in declaration order, so processor, matrix and the stages vector exist before
// input and output call addStage in their initialisers; moving input or output above stages would
// push into a vector not yet constructed.
struct FilterStage : ::testing::Test
{
    /** Another module in the same tree, for comparisons; prepared like the others. */
    FiltersProcessor& addStage (const juce::String& name)
    {
        // Each stage registers its parameters in the shared tree under its name with spaces
        // removed, and its destinations in the shared matrix, so every name used in one test must
        // be unique.
        stages.push_back (std::make_unique<FiltersProcessor> (processor, matrix, name));
        return *stages.back();
    }

    void prepare (double rate, int blockSize)
    {
        // The matrix is prepared first, then every stage added so far; a stage added after this
        // call stays unprepared until prepare runs again, which is why the tests add their extra
        // stages before calling it.
        matrix.prepareToPlay (blockSize, rate);

        for (auto& s : stages)
            s->prepare (rate, blockSize);
    }

    void set (const juce::String& id, float realValue)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        // Inside this void helper a failed ASSERT returns only from set, so the calling test
        // carries on and reports further failures.
        ASSERT_NE (p, nullptr) << id;
        // The real value is mapped to 0..1 through the parameter's own range and sent with
        // notification, so the module hears of it as a host change would deliver it.
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }

    /** Filters the signal on both channels in blocks; returns channel 0. `beforeBlock` may
        write modulation for the block about to run. */
    std::vector<float> run (FiltersProcessor& stage, const std::vector<float>& signal, int blockSize, int numChannels = 2,
                            const std::function<void (int start, int n)>& beforeBlock = {})
    {
        // The last block may be short: 1000 samples at blockSize 64 run as 15 blocks of 64, then
        // one of 40, and process is given n, not the buffer's size.
        std::vector<float> out (signal.size());
        juce::AudioBuffer<float> block (numChannels, blockSize);

        for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, signal.size() - start);

            // Every channel gets the same input, so a stereo stage's two channels start alike;
            // only channel 0 is returned.
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, signal.data() + start, n);

            // Called after the input is copied and before process, so modulation written here
            // applies to exactly this block.
            if (beforeBlock)
                beforeBlock ((int) start, n);

            stage.process (block, n);
            std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, out.begin() + (std::ptrdiff_t) start);

            // Clearing after each block keeps modulation from one block out of the next; the
            // sample-by-sample test relies on the blocks after its first being unmodulated.
            for (auto* d : stage.getParameters().modulatable())
                d->modulationBuffer.clear();
        }

        return out;
    }

    ScopedTestFolders folders;
    BareProcessor processor;
    juce::UndoManager undo;
    juce::ValueTree matrixTree { qz::ModulationIds::matrix };
    qz::ModulationMatrix matrix { matrixTree, &undo };
    std::vector<std::unique_ptr<FiltersProcessor>> stages;
    FiltersProcessor& input = addStage ("Input Filter");
    FiltersProcessor& output = addStage ("Output Filter");
};
}

//==============================================================================
TEST_F (FilterStage, CreatesFourParametersWithTheirTextsAndTwoDestinations)
{
    auto& tree = processor.getParameterTree();

    for (juce::String name : { "Input Filter", "Output Filter" })
    {
        // "Input Filter" gives the ID prefix "InputFilter", as in "InputFilterFreq".
        const auto prefix = name.removeCharacters (" ");
        auto* active = tree.getParameter (prefix + "Active");
        auto* type = tree.getParameter (prefix + "Type");
        auto* freq = tree.getParameter (prefix + "Freq");
        auto* res = tree.getParameter (prefix + "Res");
        ASSERT_TRUE (active && type && freq && res);

        EXPECT_EQ (active->getName (100), name + " Bypass");
        EXPECT_EQ (type->getName (100), name + " Type ");
        EXPECT_EQ (freq->getName (100), name + " Freq");
        EXPECT_EQ (res->getName (100), name + " Res");

        EXPECT_EQ (active->getText (0.0f, 100), "Off");
        EXPECT_EQ (active->getText (1.0f, 100), "On");
        // The active parameter defaults to 1, so a new stage starts switched on.
        EXPECT_EQ (active->convertFrom0to1 (active->getDefaultValue()), 1.0f);

        EXPECT_EQ (type->getNormalisableRange().start, 0.0f);
        // The type range runs 0 to 15 in steps of 1 while four texts are checked;
        // ParameterChangesReachTheModule shows values above 3 taken as the comb.
        EXPECT_EQ (type->getNormalisableRange().end, 15.0f);
        EXPECT_EQ (type->getNormalisableRange().interval, 1.0f);
        EXPECT_EQ (type->getDefaultValue(), 0.0f);
        EXPECT_EQ (type->getLabel(), "");
        const char* typeTexts[] = { "Lowpass", "Bandpass", "Hipass", "Comb" };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (type->getText (type->convertTo0to1 ((float) i), 100), typeTexts[i]);

        EXPECT_EQ (freq->getNormalisableRange().start, 20.0f);
        EXPECT_EQ (freq->getNormalisableRange().end, 20000.0f);
        // With this skew the midpoint lands on 1 kHz: 20 + 19980 × 0.5^(1/0.2299045) ≈ 20 + 19980
        // × 0.049 ≈ 1000 Hz.
        EXPECT_EQ (freq->getNormalisableRange().skew, 0.2299045f);
        EXPECT_NEAR (freq->convertFrom0to1 (0.5f), 1000.0f, 0.1f);
        EXPECT_NEAR (freq->convertFrom0to1 (freq->getDefaultValue()), 8000.0f, 0.01f);
        EXPECT_EQ (freq->getLabel(), " Hz");
        // The frequency text shows whole hertz, so 1234.4 reads "1234".
        EXPECT_EQ (freq->getText (freq->convertTo0to1 (1234.4f), 100), "1234");

        EXPECT_EQ (res->getDefaultValue(), 0.0f);
        EXPECT_EQ (res->getLabel(), "");
        EXPECT_EQ (res->getText (0.5f, 100), "0.50");

        for (auto* p : { active, type, freq, res })
        {
            EXPECT_TRUE (p->isAutomatable());
            EXPECT_FALSE (p->isMetaParameter());
            EXPECT_EQ (p->getVersionHint(), 1);
        }

        EXPECT_NE (matrix.getDestinationByID (prefix + "Freq"), nullptr);
        EXPECT_NE (matrix.getDestinationByID (prefix + "Res"), nullptr);
        EXPECT_TRUE (matrix.getDestinationNames().contains (name + " > Freq"));
        EXPECT_TRUE (matrix.getDestinationNames().contains (name + " > Res"));
    }

    EXPECT_EQ (input.getWatchedIDs().joinIntoString (","), "InputFilterType,InputFilterActive,InputFilterFreq,InputFilterRes");
    EXPECT_EQ (input.getParameters().modulatable(),
               (std::array<qz::ExtendedParamWithIDModulatable*, 2> { &input.getParameters().frequency, &input.getParameters().resonance }));
    EXPECT_EQ (input.getParameters().frequency.destinationName, "Input Filter > Freq");
    EXPECT_EQ (&input.getParameters().active, tree.getParameter ("InputFilterActive"));
    EXPECT_EQ (&input.getParameters().type, tree.getParameter ("InputFilterType"));
}

TEST_F (FilterStage, ParameterChangesReachTheModule)
{
    EXPECT_EQ (input.getPendingType(), 0);
    EXPECT_TRUE (input.isEnabled());

    struct Case { float type; int expected; };
    // 2 stays 2, while 9 and 15 both give 3, the comb.
    for (auto c : { Case { 2.0f, 2 }, Case { 9.0f, 3 }, Case { 15.0f, 3 }, Case { 1.0f, 1 } })
    {
        set ("InputFilterType", c.type);
        EXPECT_EQ (input.getPendingType(), c.expected) << c.type;
    }

    // Called directly with raw values: 2.7 gives 2, so the fraction is dropped rather than
    // rounded, and -4 gives 0.
    input.parameterChanged ("InputFilterType", 2.7f);
    EXPECT_EQ (input.getPendingType(), 2);
    input.parameterChanged ("InputFilterType", -4.0f);
    EXPECT_EQ (input.getPendingType(), 0);

    set ("InputFilterActive", 0.0f);
    EXPECT_FALSE (input.isEnabled());
    EXPECT_TRUE (output.isEnabled());
    set ("InputFilterActive", 1.0f);
    EXPECT_TRUE (input.isEnabled());
}

//==============================================================================
TEST_F (FilterStage, RespondsAsItsKernelsAt48k)
{
    prepare (48000.0, 512);
    set ("InputFilterFreq", 1000.0f);
    set ("OutputFilterFreq", 1000.0f);
    set ("OutputFilterType", 3.0f);
    set ("OutputFilterRes", 0.5f);

    // Wraps a stage as a one-channel function for measureToneGain; the AudioBuffer refers to the
    // caller's data rather than copying it, so processing writes back into d.
    auto through = [this] (FiltersProcessor& stage)
    {
        return [this, &stage] (float* d, int n)
        {
            juce::AudioBuffer<float> b (&d, 1, n);
            stage.process (b, n);
        };
    };

    // Comb feedback for resonance 0.5 is -0.4995, so the expected gain is 1/(1 + fb) ≈ 2.0 at 500
    // Hz and 1/(1 - fb) ≈ 0.667 at 1 kHz; the low-pass at its own cutoff is expected at 0.25.
    const auto fb = -0.999f * 0.5f;
    EXPECT_NEAR (measureToneGain (through (input), 48000.0, 1000.0), 0.25, 0.003);
    EXPECT_NEAR (measureToneGain (through (output), 48000.0, 500.0), 1.0 / (1.0 + fb), 0.01);
    EXPECT_NEAR (measureToneGain (through (output), 48000.0, 1000.0), 1.0 / (1.0 - fb), 0.005);
}

TEST_F (FilterStage, TypeNineIsTheCombAndTheCombAtResonanceZeroChangesNothing)
{
    auto& nine = addStage ("Nine");
    prepare (48000.0, 256);
    set ("InputFilterType", 3.0f);
    set ("NineType", 9.0f);

    for (auto* id : { "InputFilterRes", "NineRes" })
        set (id, 0.0f);

    // From the low-pass to the comb first; then smoothing frequency (per sample), then
    // settled (per block).
    const auto noise = makeNoise (2048);
    // These first runs absorb the switch from the low-pass to the comb and the frequency
    // smoothing, so the next runs see settled settings.
    run (input, noise, 256);
    run (nine, noise, 256);
    // At resonance 0 the settled comb must return the input bit for bit.
    EXPECT_EQ (run (input, noise, 256), noise);
    EXPECT_EQ (run (nine, noise, 256), noise);

    for (auto* id : { "InputFilterRes", "NineRes" })
        set (id, 0.6f);
    for (auto* id : { "InputFilterFreq", "NineFreq" })
        set (id, 333.0f);

    const auto a = run (input, noise, 256);
    EXPECT_NE (a, noise);
    // Type 9 must filter exactly as type 3, not just closely.
    EXPECT_EQ (a, run (nine, noise, 256));
}

//==============================================================================
// A type change crossfades linearly from the old kernel's output to the new one's over 256
// samples, also in blocks longer than that; from sample 256 on it is the new kernel alone.
TEST_F (FilterStage, TypeChangeCrossfadesFromTheOldKernelToTheNew)
{
    for (int blockSize : { 512, 1024 })
    {
        auto& switched = addStage ("Switched" + juce::String (blockSize));
        auto& lows = addStage ("Low" + juce::String (blockSize));
        auto& highs = addStage ("High" + juce::String (blockSize));
        prepare (48000.0, blockSize);
        // Set before the silent warm-up, so the high-pass reference has finished its own crossfade
        // before the noise arrives.
        set ("High" + juce::String (blockSize) + "Type", 2.0f);

        const std::vector<float> silence (2048, 0.0f);
        // Silence lets all three stages settle to equal states, so the only difference left in
        // switched is its pending type change.
        for (auto* s : { &switched, &lows, &highs })
            run (*s, silence, blockSize);

        set ("Switched" + juce::String (blockSize) + "Type", 2.0f);
        const auto noise = makeNoise (2 * blockSize, 0.5f);
        const auto out = run (switched, noise, blockSize);
        const auto low = run (lows, noise, blockSize);
        const auto high = run (highs, noise, blockSize);

        for (size_t i = 0; i < out.size(); ++i)
        {
            if (i >= 256)
            {
                ASSERT_EQ (out[i], high[i]) << blockSize << " " << i;
                continue;
            }

            // At i = 128, w = 0.5: an even mix of the two kernels' outputs.
            const auto w = (float) i / 256.0f;
            ASSERT_NEAR (out[i], low[i] * (1.0f - w) + high[i] * w, 1.0e-6f) << blockSize << " " << i;
        }
    }
}

// Switching off ramps to the dry signal in 256 samples with a fixed step, reaching it
// exactly, at 64- and 512-sample blocks alike; later blocks are left untouched.
TEST_F (FilterStage, SwitchOffReachesTheDrySignalExactly256SamplesLater)
{
    for (int blockSize : { 64, 512 })
    {
        const auto tag = juce::String (blockSize);
        auto& switched = addStage ("Off" + tag);
        auto& reference = addStage ("On" + tag);
        prepare (48000.0, blockSize);

        for (auto* p : { "Off", "On" })
        {
            set (p + tag + "Freq", 600.0f);
            set (p + tag + "Res", 0.4f);
        }

        const auto warmUp = makeNoise (1024, 1.0f, 5);
        run (switched, warmUp, blockSize);
        run (reference, warmUp, blockSize);

        set ("Off" + tag + "Active", 0.0f);
        const auto noise = makeNoise (1024, 1.0f, 6);
        const auto out = run (switched, noise, blockSize);
        const auto filtered = run (reference, noise, blockSize);

        for (size_t i = 0; i < out.size(); ++i)
        {
            if (i >= 256)
            {
                ASSERT_EQ (out[i], noise[i]) << blockSize << " " << i;
                continue;
            }

            // At i = 64, g = 0.75: three quarters filtered, one quarter dry; from i = 256 on it is
            // dry alone.
            const auto g = 1.0f - (float) i / 256.0f;
            ASSERT_NEAR (out[i], (1.0f - g) * noise[i] + g * filtered[i], 1.0e-6f) << blockSize << " " << i;
        }

        // Once the ramp has ended, both channel filters report bypass.
        EXPECT_TRUE (switched.getChannelFilter (0).isBypassed());
        EXPECT_TRUE (switched.getChannelFilter (1).isBypassed());
    }
}

//==============================================================================
TEST_F (FilterStage, ModulatedCutoffIsFollowedSampleBySample)
{
    prepare (48000.0, 256);
    set ("InputFilterFreq", 1000.0f);
    set ("InputFilterRes", 0.3f);
    const auto noise = makeNoise (1024);
    run (input, noise, 256);
    // The reset is taken as leaving the module like the freshly prepared reference kernel below,
    // whose state starts from scratch.
    input.reset();

    // One block with a connection writing a rising modulation.
    auto* freq = &input.getParameters().frequency;
    const auto base = freq->range.convertFrom0to1 (freq->parameter->getValue());
    // The resonance's 0..1 value is passed to the kernel as it is, as the module is expected to.
    const auto res = input.getParameters().resonance.parameter->getValue();
    auto modulate = [freq] (int start, int n)
    {
        // Only the first block gets modulation; run clears it afterwards.
        if (start != 0)
            return;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                freq->modulationBuffer.setSample (c, i, 0.3f * (float) i / (float) n);
    };

    const auto out = run (input, noise, 256, 2, modulate);

    ShardexLowPassFilter reference;
    reference.prepare (256, 48000.0f);

    for (size_t i = 0; i < 256; ++i)
    {
        // The modulation is scaled by the full 19980 Hz span and added to the base, then clamped:
        // at i = 128 it adds 0.15 × 19980 ≈ 2997 Hz.
        const auto f = juce::jlimit (20.0f, 20000.0f, base + 0.3f * (float) i / 256.0f * 19980.0f);
        reference.setCutoff (f, false);
        reference.setResonance (res);
        ASSERT_NEAR (out[i], reference.processSample (noise[i]), 1.0e-5f) << i;
    }

    // Unmodulated blocks follow on from there.
    for (size_t i = 256; i < out.size(); ++i)
    {
        // The reference keeps its state from the modulated block, so the stage must carry on from
        // the same state.
        reference.setCutoff (base, false);
        ASSERT_NEAR (out[i], reference.processSample (noise[i]), 1.0e-5f) << i;
    }
}

TEST_F (FilterStage, SwitchingOnWhileModulatedBlendsFromTheDrySignal)
{
    prepare (48000.0, 128);
    set ("InputFilterActive", 0.0f);
    const auto noise = makeNoise (512);
    run (input, noise, 128);
    // The stage is fully bypassed before it is switched back on.
    ASSERT_TRUE (input.getChannelFilter (0).isBypassed());

    set ("InputFilterActive", 1.0f);
    auto* res = &input.getParameters().resonance;
    const auto out = run (input, noise, 128, 2, [res] (int, int n)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                res->modulationBuffer.setSample (c, i, 0.2f);
    });

    // The per-sample path ramps in from the dry signal too: no jump to the filtered one.
    EXPECT_EQ (out[0], noise[0]);
    // The ramp starts from the dry signal, so the second sample is still close to it.
    EXPECT_NEAR (out[1], noise[1], 0.02f);
    EXPECT_FALSE (input.getChannelFilter (0).isBypassed());
    // 512 samples is more than the 256-sample ramp, so it has finished by now.
    EXPECT_FALSE (input.getChannelFilter (0).isRampRunning());
}

TEST_F (FilterStage, MonoBufferFiltersChannelZeroAndKeepsBothChannelFiltersInStep)
{
    auto& stereo = addStage ("Stereo");
    prepare (48000.0, 128);
    set ("InputFilterType", 2.0f);
    set ("StereoType", 2.0f);

    const auto noise = makeNoise (512);
    // With one channel the stage must give channel 0 exactly what a stereo stage gives it.
    EXPECT_EQ (run (input, noise, 128, 1), run (stereo, noise, 128, 2));
    // Channel 1's filter follows type changes even when the buffer has no channel 1.
    EXPECT_EQ (input.getChannelFilter (1).getType(), 2);

    set ("InputFilterActive", 0.0f);
    run (input, noise, 128, 1);
    EXPECT_TRUE (input.getChannelFilter (0).isBypassed());
    // Switching off with a mono buffer still turns channel 1's filter off.
    EXPECT_FALSE (input.getChannelFilter (1).isEnabled());
}

// The two channels are filtered side by side where they can be; each must still get exactly
// what it gets alone, through type changes, switching off and on, and every kernel.
TEST_F (FilterStage, EachChannelOfAStereoBlockIsFilteredAsItWouldBeAlone)
{
    auto& leftAlone = addStage ("Left");
    auto& rightAlone = addStage ("Right");
    prepare (44100.0, 100);

    const auto left = makeNoise (6000, 0.8f, 3);
    const auto right = makeNoise (6000, 0.6f, 4);
    juce::AudioBuffer<float> stereo (2, 100), leftBlock (1, 100), rightBlock (1, 100);

    for (int start = 0, blockIndex = 0; start < 6000; start += 100, ++blockIndex)
    {
        // A new type every ten blocks, off for a while in the middle.
        for (auto* prefix : { "InputFilter", "Left", "Right" })
        {
            // Type (blockIndex / 10) % 4 cycles through all four kernels, 0 for blocks 0 to 9 and
            // again from 40; blocks 25 to 32 are switched off.
            set (juce::String (prefix) + "Type", (float) ((blockIndex / 10) % 4));
            set (juce::String (prefix) + "Active", blockIndex >= 25 && blockIndex < 33 ? 0.0f : 1.0f);
        }

        stereo.copyFrom (0, 0, left.data() + start, 100);
        stereo.copyFrom (1, 0, right.data() + start, 100);
        leftBlock.copyFrom (0, 0, left.data() + start, 100);
        rightBlock.copyFrom (0, 0, right.data() + start, 100);

        // All three stages get the same settings; left and right run mono as the reference for
        // each stereo channel.
        input.process (stereo, 100);
        leftAlone.process (leftBlock, 100);
        rightAlone.process (rightBlock, 100);

        for (int i = 0; i < 100; ++i)
        {
            ASSERT_EQ (stereo.getSample (0, i), leftBlock.getSample (0, i)) << "block " << blockIndex;
            ASSERT_EQ (stereo.getSample (1, i), rightBlock.getSample (0, i)) << "block " << blockIndex;
        }
    }
}

//==============================================================================
TEST_F (FilterStage, AudioPathAllocatesNothingAndTakesNoLock)
{
    prepare (44100.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    const auto noise = makeNoise (256);
    auto* freq = &input.getParameters().frequency;

    for (int round = 0; round < 16; ++round)
    {
        // round % 5 reaches 4, which is taken as the comb, so every kernel is exercised.
        set ("InputFilterType", (float) (round % 5));
        set ("InputFilterActive", round % 7 == 6 ? 0.0f : 1.0f);
        set ("InputFilterFreq", 50.0f + 1000.0f * (float) round);

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise.data(), 256);

        // The probe counts only within its scope, so the parameter sets above are not counted,
        // while the modulation writes, process and clear are.
        ScopedRealtimeProbe probe;

        // Even rounds take the modulated path and odd rounds the plain one.
        if (round % 2 == 0)
            for (int c = 0; c < 2; ++c)
                freq->modulationBuffer.getWritePointer (c)[0] = 0.25f;

        input.process (block);
        freq->modulationBuffer.clear();

        ASSERT_EQ (probe.allocations(), 0) << round;
        ASSERT_EQ (probe.locks(), 0) << round;
    }
}

TEST_F (FilterStage, BlocksLongerThanPreparedAreFilteredInPieces)
{
    auto& pieces = addStage ("Pieces");
    prepare (48000.0, 64);
    const auto noise = makeNoise (1000);

    // 1000 samples against a prepared size of 64: processed as 15 pieces of 64 and one of 40, with
    // no allocation.
    juce::AudioBuffer<float> block (2, 1000);
    block.copyFrom (0, 0, noise.data(), 1000);
    block.copyFrom (1, 0, noise.data(), 1000);

    {
        ScopedRealtimeProbe probe;
        input.process (block);
        EXPECT_EQ (probe.allocations(), 0);
    }

    const auto pieceByPiece = run (pieces, noise, 64);
    // The result must match running the same noise in 64-sample blocks, bit for bit.
    EXPECT_EQ (0, std::memcmp (block.getReadPointer (0), pieceByPiece.data(), 1000 * sizeof (float)));
}

TEST_F (FilterStage, UnpreparedModuleLeavesTheAudioAlone)
{
    juce::AudioBuffer<float> block (2, 64);
    const auto noise = makeNoise (64);
    block.copyFrom (0, 0, noise.data(), 64);
    block.copyFrom (1, 0, noise.data(), 64);
    // No prepare has been called here, so the stage must pass the audio through unchanged.
    input.process (block);

    EXPECT_EQ (0, std::memcmp (block.getReadPointer (0), noise.data(), 64 * sizeof (float)));
}

// Any setting at any rate, modulation up to the full range both ways, loud noise: finite and
// bounded output.
TEST_F (FilterStage, StaysStableAtEveryRateWithAnySettings)
{
    juce::Random random (17);
    auto* freq = &input.getParameters().frequency;
    auto* res = &input.getParameters().resonance;

    for (auto rate : hostSampleRates())
    {
        prepare (rate, 256);
        // Seeding with the rate gives each rate its own noise.
        const auto noise = makeNoise (256 * 60, 3.0f, (juce::int64) rate);

        const auto out = run (input, noise, 256, 2, [&] (int start, int n)
        {
            // Every sixth block takes new settings.
            if (start % (256 * 6) == 0)
            {
                // nextInt (16) covers the whole type range, values above 3 included.
                set ("InputFilterType", (float) random.nextInt (16));
                set ("InputFilterFreq", random.nextBool() ? 20000.0f : 20.0f + 19980.0f * random.nextFloat());
                set ("InputFilterRes", random.nextBool() ? 1.0f : random.nextFloat());
                set ("InputFilterActive", random.nextInt (8) == 0 ? 0.0f : 1.0f);
            }

            // Half the blocks get modulation anywhere from -1 to 1 on both frequency and
            // resonance.
            if (random.nextBool())
                for (auto* d : { freq, res })
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < n; ++i)
                            d->modulationBuffer.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);
        });

        for (auto v : out)
        {
            ASSERT_TRUE (std::isfinite (v)) << rate;
            // The noise peaks at 3, so staying under 100 allows for resonance while still catching
            // a blow-up.
            ASSERT_LT (std::abs (v), 100.0f) << rate;
        }
    }
}
