/*
 * Tests corvel::SwitchableFilter with GainKernel, a kernel that multiplies by a fixed gain and
 * counts its prepare, reset and processed-sample calls. Rig adds four such kernels with gains 2,
 * -1, 0.5 and -3, prepares the filter, and run feeds input through it in blocks, either with
 * process or sample by sample with processSample. Expected outputs are built from those gains. A
 * type change crossfades from the old kernel's gain to the new one's over 256 samples. The enable
 * switch moves a dry/filtered mix gain by 1/256 per sample, as rampGain computes. Further cases
 * check buffer capacity, bypass, and that a long block neither allocates nor locks.
 */
#include "unit/support/FilterTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include "engine/SwitchableFilter.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A kernel that scales by a fixed gain and counts what it is asked to do. */
struct GainKernel : corvel::CorvelFilter
{
    explicit GainKernel (float g) : gain (g) {}

    // Only counts the call; the tests read prepares to see that the filter prepared each kernel.
    void prepare (int, float) override { ++prepares; }
    void reset() override { ++resets; }
    // Counts samples as well as scaling them, so a test can tell which kernel ran and for how
    // long.
    void process (float* s, int n) noexcept override
    {
        processed += n;
        for (int i = 0; i < n; ++i)
            s[i] *= gain;
    }
    // One sample counts as one processed, the same as a block of 1.
    float processSample (float x) noexcept override { ++processed; return x * gain; }

    float gain;
    // Counters checked by the tests: prepares and resets after prepare and setType, processed to
    // prove that only the current kernel runs or that a bypassed filter leaves every kernel idle.
    int prepares = 0, resets = 0, processed = 0;
};

// Kernel index 0 has gain 2, 1 has -1, 2 has 0.5 and 3 has -3; kernel 0 is the one that runs after
// prepare.
struct Rig
{
    Rig()
    {
        for (float g : { 2.0f, -1.0f, 0.5f, -3.0f })
        {
            auto k = std::make_unique<GainKernel> (g);
            // Non-owning pointers, taken before ownership moves into the filter, so tests can read
            // the counters.
            kernels.push_back (k.get());
            filter.addKernel (std::move (k));
        }

        // The first test expects this single prepare to prepare and reset each kernel once.
        filter.prepare (64, 48000.0f);
    }

    /** Filters a copy of the input in blocks of blockSize, block by block or sample by sample. */
    std::vector<float> run (const std::vector<float>& input, int blockSize, bool perSample = false)
    {
        auto out = input;

        // The last block may be short: 1500 samples in blocks of 64 give 23 full blocks (1472
        // samples) and a final block of 28.
        for (size_t start = 0; start < out.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, out.size() - start);

            if (perSample)
                for (int i = 0; i < n; ++i)
                    out[start + (size_t) i] = filter.processSample (out[start + (size_t) i]);
            else
                filter.process (out.data() + start, n);
        }

        return out;
    }

    corvel::SwitchableFilter filter;
    std::vector<GainKernel*> kernels;
};

/** The gain of the filtered share over the ramp: a fixed step of 1/256 per sample. */
float rampGain (float from, float to, int sample)
{
    // Signed step: -1/256 when ramping down, +1/256 when ramping up.
    const auto step = (to > from ? 1.0f : -1.0f) / 256.0f;
    // The sample count is capped at 256, so a full ramp lands on its target by sample 256:
    // rampGain (1, 0, 100) = 1 - 100/256 ≈ 0.609, and rampGain (1, 0, 256) = 0.
    const auto g = from + step * (float) std::min (sample, 256);
    // Clamps a shorter ramp at its target: rampGain (0.75, 1, 64) reaches 1.0, and every later
    // sample stays at 1.
    return to > from ? std::min (g, to) : std::max (g, to);
}
}

//==============================================================================
TEST (SwitchableFilter, PrepareSetsUpEveryKernelAndGrowsTheBuffers)
{
    Rig rig;
    for (auto* k : rig.kernels)
    {
        EXPECT_EQ (k->prepares, 1);
        EXPECT_EQ (k->resets, 1);
    }

    // Expected capacities: 512 after the Rig's 64-sample prepare, and 2000 after re-preparing for
    // 1000 samples.
    EXPECT_EQ (rig.filter.getCapacity(), 512);
    rig.filter.prepare (1000, 48000.0f);
    EXPECT_EQ (rig.filter.getCapacity(), 2000);

    // Only the current kernel runs.
    std::vector<float> block (100, 1.0f);
    rig.filter.process (block.data(), 100);
    // Kernel 0, the current type, saw all 100 samples and kernel 1 none; the output of 2.0 is 1.0
    // times its gain.
    EXPECT_EQ (rig.kernels[0]->processed, 100);
    EXPECT_EQ (rig.kernels[1]->processed, 0);
    EXPECT_EQ (block[99], 2.0f);
}

TEST (SwitchableFilter, TypeChangeCrossfadesOver256SamplesAtAnyBlockSize)
{
    const auto input = makeNoise (1500);

    for (int blockSize : { 1, 64, 100, 512, 1024 })
    {
        for (bool perSample : { false, true })
        {
            Rig rig;
            // Re-prepares at the block size of this pass, so block sizes above 64 are within what
            // the filter was prepared for.
            rig.filter.prepare (blockSize, 48000.0f);
            const auto resetsBefore = rig.kernels[2]->resets;
            rig.filter.setType (2);
            // Switching type resets the incoming kernel once before it starts to run.
            EXPECT_EQ (rig.kernels[2]->resets, resetsBefore + 1);
            EXPECT_TRUE (rig.filter.isFadeRunning());

            const auto out = rig.run (input, blockSize, perSample);

            for (size_t i = 0; i < out.size(); ++i)
            {
                // w goes from 0 to 1 over 256 samples and then stays at 1; the gain moves from
                // kernel 0's 2 to kernel 2's 0.5. At sample 128, w = 0.5 and the factor is 2 * 0.5
                // + 0.5 * 0.5 = 1.25.
                const auto w = (float) std::min<size_t> (i, 256) / 256.0f;
                ASSERT_NEAR (out[i], input[i] * (2.0f * (1.0f - w) + 0.5f * w), 1.0e-6f)
                    << "block " << blockSize << (perSample ? " per sample" : "") << " sample " << i;
            }

            EXPECT_FALSE (rig.filter.isFadeRunning());
            EXPECT_EQ (rig.filter.getType(), 2);
        }
    }
}

// Switching off fades to the dry signal in 256 samples with one fixed step: no jump at the
// end, whatever the block size, and then the signal is not touched at all.
TEST (SwitchableFilter, SwitchOffReachesTheDrySignalExactly256SamplesLater)
{
    const auto input = makeNoise (2048);

    // 256 makes the fade end exactly on a block boundary; 100 makes it end inside a block.
    for (int blockSize : { 1, 64, 100, 256, 512, 1024 })
    {
        for (bool perSample : { false, true })
        {
            Rig rig;
            rig.filter.prepare (blockSize, 48000.0f);
            // 300 samples at full enable gain first, so the switch-off starts from a settled gain
            // of 1.
            rig.run (makeNoise (300), blockSize);
            ASSERT_FALSE (rig.filter.isRampRunning());

            rig.filter.setEnabled (false);
            const auto out = rig.run (input, blockSize, perSample);
            // Read after the fade, so the bypass check below shows that no further kernel samples
            // are processed.
            const auto processedBefore = rig.kernels[0]->processed;

            for (size_t i = 0; i < out.size(); ++i)
            {
                const auto g = rampGain (1.0f, 0.0f, (int) i);
                // Mix of the dry signal and kernel 0's doubled signal: at sample 128, g = 0.5 and
                // the expected value is 1.5 times the input.
                const auto expected = (1.0f - g) * input[i] + g * 2.0f * input[i];

                if (i >= 256)
                    ASSERT_EQ (out[i], input[i]) << "block " << blockSize << " sample " << i;
                else
                    ASSERT_FLOAT_EQ (out[i], expected) << "block " << blockSize << " sample " << i;
            }

            EXPECT_TRUE (rig.filter.isBypassed());
            EXPECT_EQ (rig.filter.getEnableGain(), 0.0f);

            // Bypassed: untouched, kernels idle.
            auto again = input;
            rig.filter.process (again.data(), (int) again.size());
            EXPECT_EQ (again, input);
            EXPECT_EQ (rig.kernels[0]->processed, processedBefore);
        }
    }
}

TEST (SwitchableFilter, SwitchOnRampsFromTheGainReached)
{
    const auto input = makeNoise (600);

    for (bool perSample : { false, true })
    {
        Rig rig;
        // Settles the enable gain at 1 before the switching begins.
        rig.run (makeNoise (300), 64);

        // Full ramp down, then up again from 0.
        rig.filter.setEnabled (false);
        // 600 samples is longer than the 256-sample ramp, so the gain reaches 0 and the filter is
        // bypassed.
        rig.run (input, 64, perSample);
        rig.filter.setEnabled (true);
        EXPECT_FALSE (rig.filter.isBypassed());

        auto out = rig.run (input, 64, perSample);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto g = rampGain (0.0f, 1.0f, (int) i);
            ASSERT_FLOAT_EQ (out[i], (1.0f - g) * input[i] + g * 2.0f * input[i]) << i;
        }

        // Reversed halfway down: back up from 0.75 with the same step, landing on 1.
        rig.filter.setEnabled (false);
        std::vector<float> first (input.begin(), input.begin() + 64);
        rig.run (first, 64, perSample);
        // 64 samples of the ramp down: 1 - 64/256 = 0.75.
        EXPECT_FLOAT_EQ (rig.filter.getEnableGain(), 0.75f);
        rig.filter.setEnabled (true);
        out = rig.run (input, 64, perSample);

        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto g = rampGain (0.75f, 1.0f, (int) i);
            ASSERT_FLOAT_EQ (out[i], (1.0f - g) * input[i] + g * 2.0f * input[i]) << i;
        }

        EXPECT_FALSE (rig.filter.isRampRunning());
        EXPECT_EQ (rig.filter.getEnableGain(), 1.0f);
    }
}

TEST (SwitchableFilter, LongBlocksNeitherAllocateNorOverrun)
{
    Rig rig;
    // The Rig's prepare for 64 samples gives 512, well under the 5000 samples processed in one
    // call below.
    ASSERT_EQ (rig.filter.getCapacity(), 512);
    const auto input = makeNoise (5000);
    auto out = input;

    // A type change and a switch-off start together, so both fades run at once within the single
    // long call.
    rig.filter.setType (1);
    rig.filter.setEnabled (false);

    {
        ScopedRealtimeProbe probe;
        rig.filter.process (out.data(), (int) out.size());
        EXPECT_EQ (probe.allocations(), 0);
        EXPECT_EQ (probe.locks(), 0);
    }

    // Capacity unchanged: the long block is handled with the existing buffers rather than growing
    // them.
    EXPECT_EQ (rig.filter.getCapacity(), 512);

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto w = (float) std::min<size_t> (i, 256) / 256.0f;
        // Filtered share: kernel 0's gain 2 crossfading to kernel 1's -1. At sample 128, w = 0.5
        // gives a factor of 0.5, g = 0.5, and the expected output is 0.5 x + 0.5 * 0.5 x = 0.75 x.
        const auto filtered = input[i] * (2.0f * (1.0f - w) - 1.0f * w);
        const auto g = rampGain (1.0f, 0.0f, (int) i);
        ASSERT_NEAR (out[i], (1.0f - g) * input[i] + g * filtered, 1.0e-6f) << i;
    }
}

TEST (SwitchableFilter, WithoutKernelsOrBeforePrepareItPassesTheSignal)
{
    // A filter with no kernels passes the signal through, both before and after prepare.
    corvel::SwitchableFilter empty;
    std::vector<float> block { 0.5f, -0.25f };
    empty.process (block.data(), 2);
    EXPECT_EQ (block[0], 0.5f);
    EXPECT_EQ (empty.processSample (0.3f), 0.3f);
    empty.prepare (64, 48000.0f);
    EXPECT_EQ (empty.processSample (0.3f), 0.3f);

    // A kernel added but never prepared is not used; processSample returns its input unchanged.
    corvel::SwitchableFilter unprepared;
    unprepared.addKernel (std::make_unique<GainKernel> (2.0f));
    EXPECT_EQ (unprepared.processSample (0.3f), 0.3f);
}
