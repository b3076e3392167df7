/*
 * Tests the bit-crusher effect: its parameters and their registration as modulation destinations,
 * the drive stage's double soft clipper and gain ramps, the crush quantiser's rounding, the
 * downsampler's hold lengths, dry/wet, the on/off fade and the per-sample modulation paths. Rig
 * hosts a BitCrusherProcessor in CrusherHost and runs two-channel signals through it in blocks. It
 * counts samples on across calls, so each signal continues where the last run stopped. The later
 * tests compare DriveStage's block paths with ReferenceDrive, a sample-by-sample form, to the bit,
 * and check the moving quantiser against the library's pow and exp2.
 */
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"

#include "core/PluginProcessor.h"
#include "engine/BitCrusherProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "unit/support/BareProcessor.h"

using namespace shardex::test;

namespace
{
/** A rising ramp on the 2^-23 grid, so crush 0 leaves it unchanged. */
float ramp (int, int index) { return (float) (index % 40000) / 65536.0f; }

/** The smallest framework processor that owns a matrix and a bit-crusher. */
class CrusherHost : public BareProcessor
{
public:
    // The crusher is given this host and its matrix, so it is made in the body once the base is
    // built and released in the destructor body.
    CrusherHost() { crusher = std::make_unique<BitCrusherProcessor> (*this, matrix); }
    ~CrusherHost() override { crusher.reset(); }

    std::unique_ptr<BitCrusherProcessor> crusher;
};

using Signal = std::function<float (int channel, int index)>;

struct Rig
{
    explicit Rig (double sampleRate = 48000.0, int preparedBlockSize = 512) : blockSize (preparedBlockSize)
    {
        // Two channels at the given rate and block size; the last test later hands the crusher a
        // longer block directly.
        host.crusher->prepare (sampleRate, 2, blockSize);
    }

    void set (const char* id, float realValue)
    {
        auto* p = host.getParameterTree().getParameter (id);
        // Parameters take normalised values, so the real value, such as a percentage, is first
        // mapped through the parameter's own range.
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }

    /** Runs n samples of the signal (counted on from the previous call) in blocks of the
        given size; returns both channels. */
    std::vector<std::vector<float>> run (const Signal& signal, int n, int block = 0)
    {
        // A block of 0 or less means the prepared block size.
        block = block > 0 ? block : blockSize;
        std::vector<std::vector<float>> out (2);
        juce::AudioBuffer<float> buffer (2, block);

        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 then 488, and
        // only len samples of the buffer are filled and processed.
        for (int done = 0; done < n; done += block)
        {
            const auto len = juce::jmin (block, n - done);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < len; ++i)
                    buffer.setSample (c, i, signal (c, position + i));

            host.crusher->processBlock (buffer, len);
            position += len;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < len; ++i)
                    out[(size_t) c].push_back (buffer.getSample (c, i));
        }

        return out;
    }

    /** Lets every smoother and ramp reach its value. */
    void settle() { run ([] (int, int) { return 0.0f; }, 1024); }

    // Declared first, so the test folders exist before the host is built and outlive it.
    ScopedTestFolders folders;
    CrusherHost host;
    int blockSize;
    int position = 0;
};

float sine (int channel, int index)
{
    // Each channel has its own amplitude and phase, so the two channels differ; channel 0 peaks
    // near 0.9 and channel 1 near 0.7.
    return (channel == 0 ? 0.9f : 0.7f) * std::sin (0.0123f * (float) index + (float) channel);
}

/** The clipper written out in double, as the reference. */
double referenceClip (double v)
{
    // The positive side scales by 1.99998 and the negative side by 2.00002, so the clipper is odd
    // only approximately.
    const auto a = v >= 0.0 ? 1.99998 * v : -2.00002 * v;
    // w = a^3 + 3a^2 + 6a, and w / (w + 12) stays below 1 for any finite a of 0 or more. For v =
    // 1, a is about 2, so w is about 32 and the output about 32 / 44 = 0.727.
    const auto w = ((a + 3.0) * a + 6.0) * a;
    return v >= 0.0 ? w / (w + 12.0) : -w / (w + 12.0);
}

std::vector<int> runLengths (const std::vector<float>& v, size_t from, size_t to)
{
    // Only runs closed by a change are pushed, so the run still open at the range's end is left
    // out, and a range of fewer than two samples gives none. The first run may have begun before
    // from. For 5, 5, 7, 7, 7, 9 the result is 2, 3.
    std::vector<int> runs;
    int length = 1;

    for (size_t i = from + 1; i < to; ++i)
    {
        if (v[i] == v[i - 1])
            ++length;
        else
        {
            runs.push_back (length);
            length = 1;
        }
    }

    return runs;
}
}

//==============================================================================
TEST (BitCrusher, CreatesItsParametersInOrderAndRegistersTheModulatableOnes)
{
    Rig rig;
    auto& params = rig.host.getParameters();
    const juce::StringArray ids { "bitCrusherActive", "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet" };
    const juce::StringArray names { "Bitcrush Bypass", "Bitcrush Drive", "Bitcrush Crush", "Bitcrush Downsamp", "Bitcrush Dry / Wet" };

    juce::StringArray created;
    for (auto* p : params)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID().startsWith ("bitCrusher"))
                created.add (ranged->getParameterID());

    // Only parameters whose IDs start with bitCrusher count, and they must appear in this order.
    ASSERT_EQ (created, ids);

    auto& tree = rig.host.getParameterTree();
    for (int i = 0; i < ids.size(); ++i)
    {
        auto* p = tree.getParameter (ids[i]);
        EXPECT_EQ (p->getName (100), names[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
    }

    auto* active = tree.getParameter ("bitCrusherActive");
    EXPECT_EQ (active->getDefaultValue(), 1.0f);
    EXPECT_EQ (active->getText (1.0f, 100), "Off");
    EXPECT_EQ (active->getText (0.0f, 100), "On");
    EXPECT_TRUE (rig.host.crusher->isActive());

    auto* driveParam = tree.getParameter ("bitCrusherDrive");
    EXPECT_EQ (driveParam->getLabel(), " %");
    EXPECT_EQ (driveParam->getDefaultValue(), 0.0f);
    // A normalised 0.505 shows as 50 on the drive's percent scale.
    EXPECT_EQ (driveParam->getText (0.505f, 100), "50");

    auto* dryWetParam = tree.getParameter ("bitCrusherDryWet");
    EXPECT_EQ (dryWetParam->getDefaultValue(), 1.0f);
    EXPECT_EQ (dryWetParam->getText (1.0f, 100), "100.0");

    // Every parameter but bypass is a modulation destination, in parameter order, under names
    // prefixed Bitcrush >.
    EXPECT_EQ (rig.host.matrix.getDestinationIDs(),
               juce::StringArray ({ "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet" }));
    EXPECT_EQ (rig.host.matrix.getDestinationNames(),
               juce::StringArray ({ "Bitcrush > Drive", "Bitcrush > Crush", "Bitcrush > Downsamp", "Bitcrush > Dry / Wet" }));

    const auto modulatable = rig.host.crusher->getParameters().modulatable();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (modulatable[(size_t) i]->paramID, ids[i + 1]);
        // The matrix must hand back the very objects the crusher lists as modulatable; they are
        // compared by address.
        EXPECT_EQ (rig.host.matrix.getDestinationByID (ids[i + 1]), static_cast<qz::ModulationDestination*> (modulatable[(size_t) i]));
    }
}

TEST (BitCrusher, ClipperIsBoundedOddAndZeroAtZero)
{
    EXPECT_EQ (DriveStage::clip (0.0f), 0.0f);

    // All the way up to infinity the output must stay finite, below 1 in size and of the input's
    // sign.
    for (auto v : { 1.0e-3f, 0.3f, 1.0f, 7.5f, 300.0f, 1.0e10f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        const auto up = DriveStage::clip (v), down = DriveStage::clip (-v);
        EXPECT_TRUE (std::isfinite (up)) << v;
        EXPECT_LT (std::abs (up), 1.0f) << v;
        EXPECT_LT (std::abs (down), 1.0f) << v;
        EXPECT_GT (up, 0.0f);
        // The two sides differ by up to 2e-5 because of the two input gains.
        EXPECT_NEAR (up, -down, 2.0e-5f) << v;

        // The float clipper is held to the double reference within 1e-6 only below 100.
        if (v < 100.0f)
        {
            EXPECT_NEAR (up, referenceClip (v), 1.0e-6) << v;
        }
    }

    // The two input gains differ, so it is odd only approximately.
    EXPECT_NE (DriveStage::clip (0.3f), -DriveStage::clip (-0.3f));
}

TEST (BitCrusher, DriveShapesByTheFormula)
{
    for (auto drivePercent : { 100.0f, 50.0f, 0.0f })
    {
        Rig rig;
        rig.set ("bitCrusherDrive", drivePercent);
        // settle runs 1024 zero samples, so the measured window starts at index 1024, which the
        // expected value uses.
        rig.settle();
        const auto out = rig.run (sine, 2048);
        const auto p = (double) drivePercent / 100.0;
        float peak = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2048; ++i)
            {
                const auto x = (double) sine (c, 1024 + i);
                // Dry gain 1 - p, wet gain p, and input gain 2^(4p) before two clips: p = 0.5
                // gives 0.5 x + 0.5 clip (clip (4 x)), and p = 0 passes x.
                const auto expected = (1.0 - p) * x + p * referenceClip (referenceClip (std::exp2 (4.0 * p) * x));
                ASSERT_NEAR (out[(size_t) c][(size_t) i], expected, 2.0e-6) << drivePercent << "% " << c << ":" << i;
                // Only channel 0, the 0.9 sine, feeds the peak.
                peak = juce::jmax (peak, std::abs (out[0][(size_t) i]));
            }

        // Drive at full: the peak of a 0.9 sine is clip (clip (16 x 0.9)).
        if (drivePercent == 100.0f)
        {
            EXPECT_NEAR (peak, referenceClip (referenceClip (16.0 * 0.9)), 1.0e-4);
        }
    }
}

TEST (BitCrusher, DriveChangeRampsItsThreeGainsLinearlyOver256Samples)
{
    for (auto block : { 32, 256, 512 })
    {
        DriveStage stage;
        stage.prepare (512);
        std::vector<float> x ((size_t) block);

        // Let the wet gain settle at 0 first (it starts at 1).
        for (int i = 0; i < 512; i += block)
        {
            // The input is refilled for each block because processConstant works in place.
            std::fill (x.begin(), x.end(), 0.25f);
            stage.processConstant (x.data(), block, 0.0f);
        }
        ASSERT_EQ (x.back(), 0.25f);

        std::vector<float> out;
        for (int i = 0; i < 512; i += block)
        {
            std::fill (x.begin(), x.end(), 0.25f);
            stage.processConstant (x.data(), block, 1.0f);
            out.insert (out.end(), x.begin(), x.end());
        }

        // Each gain moves linearly from its old to its new value over 256 samples. At k = 128, t =
        // 0.5 gives dry 0.5, wet 0.5 and input gain 1 + 15 x 0.5 = 8.5, not 2^(4 x 0.5) = 4. So
        // the input gain too is interpolated linearly between 1 and 16. From k = 256 on, the
        // full-drive gains hold.
        for (int k = 0; k < 512; ++k)
        {
            const auto t = juce::jmin (1.0, k / 256.0);
            const auto expected = (1.0 - t) * 0.25 + t * referenceClip (referenceClip ((1.0 + 15.0 * t) * 0.25));
            ASSERT_NEAR (out[(size_t) k], expected, 2.0e-6) << "block " << block << ", sample " << k;
        }
    }
}

TEST (BitCrusher, CrushAtFullLeavesOnlyWholeNumbersRoundingHalvesToEven)
{
    Rig rig;
    rig.set ("bitCrusherCrush", 100.0f);
    rig.settle();

    const auto out = rig.run (sine, 4096);
    std::set<float> levels;
    for (auto& channel : out)
        levels.insert (channel.begin(), channel.end());

    // A sine within 0.9 rounds to -1, 0 or 1 and nothing else.
    EXPECT_EQ (levels, (std::set<float> { -1.0f, 0.0f, 1.0f }));

    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, -1.5 to -2. 0.49999997 is the
    // float just below 0.5 and goes to 0.
    const float inputs[] = { 0.4f, 0.6f, 0.5f, 1.5f, -0.5f, 2.5f, -1.5f, 0.49999997f };
    const float expected[] = { 0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 2.0f, -2.0f, 0.0f };
    const auto start = rig.position;
    // One block of 8 at the current position, so index - start picks each table entry in turn.
    const auto ties = rig.run ([&] (int, int index) { return inputs[index - start]; }, 8, 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (ties[0][(size_t) i], expected[i]) << inputs[i];
}

TEST (BitCrusher, DownsampleHoldsRunsOfSampleRateOver100)
{
    struct Case { double sampleRate; float percent; int run; };
    // At full the hold lasts a hundredth of a second: 48000 / 100 = 480 and 44100 / 100 = 441
    // samples. 50 % at 48 kHz gives 61 in this case, and 0 % holds each sample once.
    const Case cases[] = { { 48000.0, 100.0f, 480 }, { 44100.0, 100.0f, 441 }, { 48000.0, 50.0f, 61 }, { 48000.0, 0.0f, 1 } };


    for (auto& c : cases)
    {
        Rig rig (c.sampleRate);
        rig.set ("bitCrusherDownsamp", c.percent);
        rig.settle();

        const auto start = rig.position;
        // Within this window every value of ramp differs from the one before it, so every repeat
        // in the output comes from the hold.
        const auto out = rig.run (ramp, 6000);
        const auto runs = runLengths (out[0], 0, out[0].size());

        ASSERT_GE (runs.size(), 3u);
        for (size_t r = 1; r < runs.size(); ++r)  // the first run started before the window
            ASSERT_EQ (runs[r], c.run) << c.sampleRate << " Hz, " << c.percent << "%, run " << r;

        // Each held value is the input at the run's first sample.
        for (size_t i = 1; i < out[0].size(); ++i)
        {
            if (out[0][i] != out[0][i - 1])
            {
                // A new value must be the input at that very sample, start + i.
                ASSERT_EQ (out[0][i], ramp (0, start + (int) i)) << i;
            }
        }
    }
}

TEST (BitCrusher, DryWetAtZeroGivesTheInputBitForBit)
{
    Rig rig;
    rig.set ("bitCrusherDryWet", 0.0f);
    rig.set ("bitCrusherDrive", 80.0f);
    rig.set ("bitCrusherCrush", 90.0f);
    rig.set ("bitCrusherDownsamp", 40.0f);

    // A fixed seed gives the same noise on every run.
    juce::Random random (3);
    std::vector<float> noise (3000);
    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;

    const Signal input = [&] (int c, int i) { return noise[(size_t) i] * (c == 0 ? 1.0f : -0.75f); };
    // There is no settle here: the dry signal is expected exactly from the first sample, in blocks
    // of 100 rather than the prepared 512.
    const auto out = rig.run (input, 3000, 100);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
        {
            const auto x = input (c, i);
            // memcmp compares bits, so even a -0.0 in place of 0.0 would fail.
            ASSERT_EQ (std::memcmp (&out[(size_t) c][(size_t) i], &x, sizeof (float)), 0) << c << ":" << i;
        }
}

TEST (BitCrusher, SwitchingOffFadesToTheInputReachingIt256SamplesLater)
{
    // Blocks both smaller and larger than the 256-sample fade, one of them not dividing it.
    for (auto block : { 17, 64, 512 })
    {
        Rig rig;
        rig.set ("bitCrusherCrush", 100.0f);
        rig.settle();

        // isActive turns false at once, while the audio fades.
        rig.set ("bitCrusherActive", 0.0f);
        EXPECT_FALSE (rig.host.crusher->isActive());
        const auto start = rig.position;
        auto out = rig.run (sine, 1024, block);

        for (int k = 0; k < 1024; ++k)
        {
            const auto x = sine (0, start + k);
            if (k >= 255)
            {
                ASSERT_EQ (out[0][(size_t) k], x) << "block " << block << ", sample " << k;
                continue;
            }

            // e is the crushed signal's share: 1 - (k + 1) / 256, so k = 127 gives 0.5 and k = 255
            // gives 0. From there the output equals the input exactly.
            const auto e = 1.0f - (float) (k + 1) / 256.0f;
            ASSERT_NEAR (out[0][(size_t) k], x + e * (std::nearbyint (x) - x), 1.0e-6f) << "block " << block << ", sample " << k;
        }

        // And on again: from the input to the processed signal over the same 256 samples.
        rig.set ("bitCrusherActive", 1.0f);
        const auto again = rig.position;
        out = rig.run (sine, 512, block);

        for (int k = 0; k < 512; ++k)
        {
            const auto x = sine (0, again + k);
            // Back on, the share grows as (k + 1) / 256 and holds at 1 from k = 255.
            const auto e = juce::jmin (1.0f, (float) (k + 1) / 256.0f);
            ASSERT_NEAR (out[0][(size_t) k], x + e * (std::nearbyint (x) - x), 1.0e-6f) << "block " << block << ", sample " << k;
        }
    }
}

TEST (BitCrusher, ModulationTakesThePerSamplePaths)
{
    auto modulateFully = [] (qz::ExtendedParamWithIDModulatable& d)
    {
        // Full modulation is 1.0 on both channels for all 256 samples. That is the block size this
        // rig is prepared with, so every block of the run is covered.
        d.modulationBuffer.setSize (2, 256);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (d.modulationBuffer.getWritePointer (c), 1.0f, 256);
    };

    {
        // Crush pushed to full by modulation alone stops at 1.001 bits.
        Rig rig (48000.0, 256);
        rig.settle();
        modulateFully (rig.host.crusher->getParameters().crush);
        const auto out = rig.run (sine, 4096);

        // With the crush pushed to 1 the quantiser is 2^(24 - 22.999) x 0.5 = 2^0.001, about
        // 1.0007. The sine then rounds to steps of about 0.9993, just short of the whole numbers
        // that the crush parameter gives at full.
        const auto level = 1.0f / (std::exp2 (24.0f - 22.999f * std::pow (1.0f, 0.25f)) * 0.5f);
        EXPECT_NE (level, 1.0f);
        EXPECT_EQ (std::set<float> (out[0].begin(), out[0].end()), (std::set<float> { -level, 0.0f, level }));
    }

    {
        // Downsample pushed to full: the hold period is taken per sample, runs stay 480 long.
        Rig rig (48000.0, 256);
        rig.settle();
        modulateFully (rig.host.crusher->getParameters().downsample);
        const auto out = rig.run (ramp, 4096);
        // Channel 1 this time.
        const auto runs = runLengths (out[1], 0, out[1].size());

        ASSERT_GE (runs.size(), 3u);
        for (size_t r = 1; r < runs.size(); ++r)
            EXPECT_EQ (runs[r], 480) << r;
    }
}

TEST (BitCrusher, LongBlocksMatchPreparedBlocksWithoutAllocating)
{
    auto render = [] (bool oneLongBlock)
    {
        // Prepared for blocks of 64, then handed one block of 2048, which must pass without
        // allocating or locking.
        Rig rig (48000.0, 64);
        rig.set ("bitCrusherDrive", 30.0f);
        rig.set ("bitCrusherCrush", 60.0f);
        rig.set ("bitCrusherDownsamp", 20.0f);
        rig.set ("bitCrusherDryWet", 70.0f);

        if (! oneLongBlock)
            return rig.run (sine, 2048, 64);

        juce::AudioBuffer<float> buffer (2, 2048);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2048; ++i)
                buffer.setSample (c, i, sine (c, i));

        {
            // The probe counts only while it lives, so it wraps just the processBlock call.
            ScopedRealtimeProbe probe;
            rig.host.crusher->processBlock (buffer, 2048);
            EXPECT_EQ (probe.allocations(), 0);
            EXPECT_EQ (probe.locks(), 0);
        }

        std::vector<std::vector<float>> out (2);
        for (int c = 0; c < 2; ++c)
            out[(size_t) c].assign (buffer.getReadPointer (c), buffer.getReadPointer (c) + 2048);
        return out;
    };

    // The vectors compare element by element, so one long block must give the same output as 32
    // blocks of 64.
    EXPECT_EQ (render (true), render (false));
}

//==============================================================================
namespace
{
// Compares representations, so -0.0 and 0.0 differ and a NaN matches a NaN of the same bits,
// unlike ==.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

/** The drive stage worked sample by sample, the straightforward way: the form the stage's
    block paths must reproduce to the bit. */
struct ReferenceDrive
{
    void processVarying (float* samples, const float* values, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // jlimit leaves a NaN as it is, since both of its comparisons are false.
            const auto p = juce::jlimit (0.0f, 1.0f, values[i]);
            setDrive (p);

            // Each of the three ramps steps one sample towards its own target: input gain 2^(4p),
            // wet gain p, clean gain 1 - p.
            const auto inputGain = qz::advanceGainRamp (driveRamp, driveGain);
            const auto wetGain = qz::advanceGainRamp (wetRamp, p);
            const auto cleanGain = qz::advanceGainRamp (dryRamp, dryGain);
            const auto x = samples[i];
            samples[i] = x * cleanGain + wetGain * DriveStage::clip (DriveStage::clip (x * inputGain));
        }
    }

    /** One drive for the block: the whole block through each gain ramp in turn. */
    void processConstant (float* samples, int n, float value)
    {
        const auto p = juce::jlimit (0.0f, 1.0f, value);
        setDrive (p);
        // dry refers to samples in place rather than copying them, so the clean ramp scales the
        // output directly. clipped is the copy that takes the wet path.
        juce::AudioBuffer<float> dry (&samples, 1, n), clipped (1, n);
        clipped.copyFrom (0, 0, samples, n);
        // Input gain, then two clips, then the clean ramp on the original and the wet ramp on the
        // copy, summed last. This order of roundings is what the stage must reproduce.
        qz::applyGainRamp (driveRamp, clipped, n, driveGain);

        for (int i = 0; i < n; ++i)
            clipped.setSample (0, i, DriveStage::clip (DriveStage::clip (clipped.getSample (0, i))));

        qz::applyGainRamp (dryRamp, dry, n, dryGain);
        qz::applyGainRamp (wetRamp, clipped, n, p);

        for (int i = 0; i < n; ++i)
            samples[i] += clipped.getSample (0, i);
    }

    void setDrive (float p)
    {
        // The gains change only for a value that compares unequal. -0.0 after 0.0 changes nothing,
        // while a NaN is unequal to everything and resets them on each sample.
        if (p != drive)
        {
            drive = p;
            driveGain = std::exp2 (4.0f * p);
            dryGain = 1.0f - p;
        }
    }

    qz::GainRamp driveRamp, dryRamp, wetRamp;
    // Starts at drive 0, with input gain 1 and clean gain 1.
    float drive = 0.0f, dryGain = 1.0f, driveGain = 1.0f;
};

/** Samples that reach every branch of the clipper: both signs, zeros of both signs, tiny and
    huge values, infinities. */
std::vector<float> awkwardSignal (int n)
{
    // 1.0e-40 is below the smallest normal float, so it is subnormal; -3.0e38 lies near the most
    // negative finite float.
    const float specials[] = { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e7f, -1.0e7f, 1.0e30f, -3.0e38f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    juce::Random random (11);
    std::vector<float> x ((size_t) n);

    // The first 10 of every 37 samples are the specials in turn. The rest are seeded random values
    // within ±1.2, or within ±40 at every fifth index.
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = i % 37 < 10 ? specials[i % 37] : (random.nextFloat() * 2.0f - 1.0f) * (i % 5 == 0 ? 40.0f : 1.2f);

    return x;
}

/** Runs the stage and the sample-by-sample form over the same drive values in blocks of the
    given size; fails at the first output sample whose bits differ. */
testing::AssertionResult driveMatchesTheSampleBySampleForm (const std::vector<float>& values, int block)
{
    const auto n = (int) values.size();
    DriveStage stage;
    ReferenceDrive reference;
    // Both sides get the same samples and are processed in the same blocks with the same drive
    // values.
    auto signal = awkwardSignal (n), expected = signal;

    for (int start = 0; start < n; start += block)
    {
        const auto len = juce::jmin (block, n - start);
        stage.processVarying (signal.data() + start, values.data() + start, len);
        reference.processVarying (expected.data() + start, values.data() + start, len);
    }

    // Compared bit by bit, so zeros of the wrong sign or different NaNs fail.
    for (int i = 0; i < n; ++i)
        if (! sameBits (signal[(size_t) i], expected[(size_t) i]))
            return testing::AssertionFailure() << "block " << block << ", sample " << i << ": " << signal[(size_t) i]
                                               << " vs " << expected[(size_t) i];

    return testing::AssertionSuccess();
}
}

TEST (BitCrusher, MovingDriveMatchesTheSampleBySampleFormToTheBit)
{
    // Drive values that hold, step (as a step sequencer's do), glide sample by sample, leave
    // 0 to 1 and change within a fade; blocks shorter and longer than the stage's chunks.
    const auto n = 6000;
    std::vector<float> values ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // phase changes every 700 samples and cycles through three kinds of drive. The first is
        // steps of (phase mod 7) tenths less 0.05, already below 0 at phase 0. The second is a
        // sine between -0.1 and 1.1. The third switches between 0.3 and 0.8 within each 97
        // samples.
        const auto phase = i / 700;
        values[(size_t) i] = phase % 3 == 0 ? 0.1f * (float) (phase % 7) - 0.05f
                           : phase % 3 == 1 ? 0.5f + 0.6f * std::sin (0.003f * (float) i)
                                            : (i % 97 < 50 ? 0.3f : 0.8f);
    }

    // Blocks of 1 and 3 go sample by sample or nearly so; 700 matches the phase length.
    for (auto block : { 1, 3, 64, 100, 700 })
        ASSERT_TRUE (driveMatchesTheSampleBySampleForm (values, block));
}

TEST (BitCrusher, HeldDriveBlocksMatchTheSampleBySampleFormToTheBit)
{
    // A block of one held drive once every fade is over skips the runs; these cases reach
    // it and its edges: the drive held as the other zero or clamped from outside 0 to 1,
    // one value off at the block's end, a NaN, and blocks of 1, 16 and 37.
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float settle, held, last; };
    const Case cases[] = { { 0.0f, -0.0f, -0.0f }, { 0.0f, -0.5f, -0.0f }, { 1.0f, 1.0f, 1.0f }, { 1.0f, 2.0f, inf },
                           { 0.4f, 0.4f, 0.4f }, { 0.4f, 0.4f, 0.41f }, { 0.7f, 0.7f, nan }, { 0.0f, 0.0f, 0.3f } };

    for (const auto& c : cases)
        for (auto block : { 1, 16, 37 })
        {
            // Settled well past the fades' 256 samples, on a block boundary.
            const auto settle = block * (600 / block + 1), n = settle + 4 * block;
            // A block of 37 settles for 37 x (600 / 37 + 1) = 37 x 17 = 629 samples, past the
            // 256-sample fades and ending on a block boundary, then runs four blocks.
            std::vector<float> values ((size_t) n, c.settle);

            // In each held block every sample but the last takes held, and the last takes last.
            for (int i = settle; i < n; ++i)
                values[(size_t) i] = (i - settle) % block == block - 1 ? c.last : c.held;

            ASSERT_TRUE (driveMatchesTheSampleBySampleForm (values, block))
                << "settle " << c.settle << ", held " << c.held << ", last " << c.last;
        }
}

TEST (BitCrusher, ConstantDriveMatchesTheRampByRampFormToTheBit)
{
    // Settled drives (full, none, between) and changes that fade over several blocks; the
    // input reaches every branch of the clipper. Drive 0 with the fade over takes the
    // stage's own shortcut, which only scales by the clean gain.
    const float drives[] = { 1.0f, 1.0f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f };

    for (auto block : { 1, 7, 64, 200 })
    {
        DriveStage stage;
        stage.prepare (256);
        ReferenceDrive reference;

        // Each drive is repeated for max (1, 128 / block) blocks, at least 128 samples for blocks
        // of up to 128, so a change fades over several blocks. A block of 200 gets one block per
        // drive.
        for (size_t k = 0; k < std::size (drives); ++k)
            for (int repeat = 0; repeat < juce::jmax (1, 128 / block); ++repeat)
            {
                // A fresh awkward signal for each block, the same for the stage and the reference.
                auto signal = awkwardSignal (block), expected = signal;
                stage.processConstant (signal.data(), block, drives[k]);
                reference.processConstant (expected.data(), block, drives[k]);

                for (size_t i = 0; i < signal.size(); ++i)
                    ASSERT_TRUE (sameBits (signal[i], expected[i]) || (drives[k] == 0.0f && signal[i] == expected[i]))
                        << "block " << block << ", drive " << drives[k] << ", sample " << i << ": " << signal[i] << " vs " << expected[i];
            }
    }
}

TEST (BitCrusher, MovingQuantiserIsTheLibraryPowerAndExp2ToTheBit)
{
    // Every 101st float from 0 to 1, the ends, and amounts outside the range.
    auto check = [] (float v)
    {
        // The expected value clamps the amount to 0..1, takes its fourth root r, and forms 2^(24 -
        // 22.999 r) x 0.5: 2^23 at 0 and 2^0.001 at 1.
        const auto expected = std::exp2 (24.0f - 22.999f * std::pow (juce::jlimit (0.0f, 1.0f, v), 0.25f)) * 0.5f;
        const auto got = BitCrusherProcessor::movingQuantiser (v);
        return sameBits (got, expected) ? testing::AssertionSuccess()
                                        : testing::AssertionFailure() << v << " gives " << got << ", not " << expected;
    };

    // 0x3f800000 is the bit pattern of 1.0f, so this walks every 101st float from +0 to 1.
    for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 101u)
    {
        float v;
        std::memcpy (&v, &bits, sizeof (float));
        ASSERT_TRUE (check (v));
    }

    // The ends, values below 0 and above 1, the smallest normal float and the float just below 1.
    for (auto v : { 0.0f, -0.0f, 1.0f, 0x1p-8f, 0.99999994f, 0.6f, -0.5f, 1.5f, std::numeric_limits<float>::min() })
        EXPECT_TRUE (check (v));
}

TEST (BitCrusher, QuantiserRoundsEveryInputLikeNearbyint)
{
    // Crush at full quantises to whole numbers (q = 1): ties go to even, zero keeps the sign
    // of its input, and values beyond any integer conversion pass as they are.
    Rig rig;
    rig.set ("bitCrusherCrush", 100.0f);
    rig.settle();

    // 8388607.5 lies halfway between two integers and must go to the even 8388608. 3.0e9 and
    // 1.0e30 exceed any 32-bit integer and must come out unchanged.
    const float inputs[] = { -0.4f, 0.4f, -0.0f, 2.5f, -2.5f, 3.0e9f, -3.0e9f, 8388607.5f, 16777217.0f, 1.0e30f,
                             -std::numeric_limits<float>::infinity(), 0.49999997f, -1.5f };
    const auto count = (int) std::size (inputs);
    const auto start = rig.position;
    const auto out = rig.run ([&] (int, int index) { return inputs[index - start]; }, count, count);

    // nearbyint under the default rounding mode rounds halves to even and keeps the sign of a
    // zero, so -0.4 must give -0.0.
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE (sameBits (out[0][(size_t) i], std::nearbyint (inputs[i]))) << inputs[i] << " gives " << out[0][(size_t) i];
}
