// The on/off switches of the blocks, the filters and the output stage, moved at samples where
// the host splits its blocks: the output must not depend on the host's block size.

#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include "engine/BitCrusherProcessor.h"
#include "engine/FiltersProcessor.h"
#include "engine/FreqProcessor.h"
#include "engine/WaveCrusherProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace shardex::test;

namespace
{
// Rate for every render; its value in samples, 48000, is also where the comparison starts, so the
// first second of each render is never compared.
constexpr double switchSampleRate = 48000.0;
// 70000 samples leave 22000 compared after the start-up second; every flip in the cases lies
// between 49999 and 61013, inside that window.
constexpr int switchLength = 70000;
// Each case is rendered once at this block size, and every other block size is compared against
// that render.
constexpr int referenceBlockSize = 512;

// One switch move: the parameter id of the switch, the sample it takes effect at, and its new
// state.
struct Flip
{
    juce::String id;
    int at;  // the sample from which the switch holds the new value
    bool on;
};

// Sets a parameter by its real-world value: convertTo0to1 maps it into the parameter's normalised
// range before it is sent with host notification. A failed ASSERT_NE returns only from this
// helper, so the test goes on and reports the id.
void setReal (ShardexProcessor& p, const juce::String& id, float realValue)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// Every block on, each at moderate settings: every stage changes the sound.
void setEveryBlockWorking (ShardexProcessor& p)
{
    // Each enable parameter gets real value 1, so every block is switched on before any flip.
    for (auto& id : ShardexProcessor::getEnableParameterIds())
        setReal (p, id, 1.0f);

    setReal (p, FiltersProcessor::inputFilterIds().freq, 6000.0f);
    setReal (p, FiltersProcessor::inputFilterIds().res, 0.3f);
    setReal (p, FiltersProcessor::outputFilterIds().freq, 9000.0f);
    setReal (p, FiltersProcessor::outputFilterIds().res, 0.2f);
    setReal (p, BitCrusherProcessor::driveId, 30.0f);
    setReal (p, BitCrusherProcessor::downsampleId, 20.0f);
    setReal (p, BitCrusherProcessor::dryWetId, 80.0f);
    setReal (p, WaveCrusherProcessor::morphId, 40.0f);
    setReal (p, WaveCrusherProcessor::pulseWidthId, 30.0f);
    setReal (p, WaveCrusherProcessor::syncId, 25.0f);
    setReal (p, WaveCrusherProcessor::dryWetId, 70.0f);
    setReal (p, "freqProcessorFreqShiftFreq", 40.0f);
    setReal (p, "freqProcessorHarmonic1", 30.0f);
    setReal (p, "freqProcessorDryWet", 60.0f);
    setReal (p, ShardexProcessor::dryId, -12.0f);
    setReal (p, ShardexProcessor::wetId, -3.0f);
}

// Two tones under a little noise: wavesets of many lengths for the wave-crusher.
juce::AudioBuffer<float> makeInput()
{
    // Called once per test, so every render of every case processes identical samples.
    juce::AudioBuffer<float> input (2, switchLength);
    // A fixed seed keeps the noise the same from run to run.
    juce::Random random (5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < switchLength; ++i)
            input.setSample (c, i, 0.3f * std::sin ((float) i * (0.0143f + 0.001f * (float) c))
                                       + 0.2f * std::sin ((float) i * 0.0467f) + 0.05f * (random.nextFloat() - 0.5f));

    return input;
}

// A new instance per call, set up before it is prepared with blockSize as the maximum block, so no
// state from an earlier render reaches this one and only the block size and the split points
// differ.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize, const std::vector<Flip>& flips)
{
    auto p = corvel::createPluginInstance<ProductProcessor>();
    setEveryBlockWorking (*p);
    p->setRateAndBufferSizeDetails (switchSampleRate, blockSize);
    p->prepareToPlay (switchSampleRate, blockSize);

    // The copy is processed in place and returned.
    juce::AudioBuffer<float> buffer (input);
    juce::MidiBuffer midi;

    // Walks the whole length in blocks of at most blockSize, each block ending early at the next
    // flip.
    for (int start = 0; start < switchLength;)
    {
        int end = juce::jmin (switchLength, start + blockSize);

        // The host splits its block where a switch moves, and sets it before the block.
        for (auto& flip : flips)
        {
            // A flip at the block start is applied before processBlock; a flip inside the block
            // cuts it there, and the next pass starts on that sample and applies it. Whatever the
            // order of the flips, end settles on the earliest one inside: with blockSize 4096 and
            // start 49152, the staggered flips at 49999, 51001, 52003, 52505 and 53005 leave end
            // at 49999.
            if (flip.at == start)
                setReal (*p, flip.id, flip.on ? 1.0f : 0.0f);
            else if (flip.at > start && flip.at < end)
                end = flip.at;
        }

        // Refers to the buffer's own channel data from start for end - start samples, without
        // copying, so processBlock writes straight into the result.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, end - start);
        p->processBlock (block, midi);
        start = end;
    }

    return buffer;
}
}

TEST (SwitchesAtBlockSplits, OutputAfterTheStartUpSecondIsTheSameAtEveryHostBlockSize)
{
    ScopedTestFolders folders;
    const auto input = makeInput();
    const juce::String waveCrusher = WaveCrusherProcessor::activeId, bitCrusher = BitCrusherProcessor::activeId,
                       freq = FreqProcessor::activeId, inputFilter = FiltersProcessor::inputFilterIds().active,
                       outputFilter = FiltersProcessor::outputFilterIds().active, dry = ShardexProcessor::dryBypassId,
                       wet = ShardexProcessor::wetBypassId;

    // One scenario: a name for the failure message and the flips to apply.
    struct Case
    {
        const char* name;
        std::vector<Flip> flips;
    };

    // Off for longer than the fade, and off then on again within it.
    const Case cases[] = {
        { "wave-crusher off and on", { { waveCrusher, 52001, false }, { waveCrusher, 56003, true } } },
        { "wave-crusher on again within its fade", { { waveCrusher, 52001, false }, { waveCrusher, 52101, true } } },
        { "wave-crusher off to the end", { { waveCrusher, 50003, false } } },
        { "bit-crusher off and on", { { bitCrusher, 52001, false }, { bitCrusher, 56003, true } } },
        { "frequency processor off and on", { { freq, 52001, false }, { freq, 56003, true } } },
        { "input filter off and on", { { inputFilter, 52001, false }, { inputFilter, 56003, true } } },
        { "output filter off and on", { { outputFilter, 52001, false }, { outputFilter, 56003, true } } },
        { "dry and wet switches off and on", { { dry, 52001, false }, { dry, 56003, true }, { wet, 53011, false }, { wet, 57013, true } } },
        { "every switch, staggered",
          { { waveCrusher, 49999, false }, { bitCrusher, 51001, false }, { freq, 52003, false }, { inputFilter, 52505, false },
            { waveCrusher, 53005, true }, { outputFilter, 54009, false }, { bitCrusher, 55007, true }, { inputFilter, 56001, true },
            { waveCrusher, 57009, false }, { freq, 58011, true }, { outputFilter, 59003, true }, { waveCrusher, 61013, true } } },
    };

    for (auto& c : cases)
    {
        // The 512-sample render with the same flips is the reference for this case.
        const auto reference = render (input, referenceBlockSize, c.flips);

        // 1 processes sample by sample, 17 is an odd size whose splits drift against the
        // reference's, and 4096 is larger than the reference, so most of its extra splits come
        // from the flips alone.
        for (int blockSize : { 1, 17, 64, 4096 })
        {
            const auto output = render (input, blockSize, c.flips);
            // Largest absolute difference over both channels and where it occurs, reported when
            // the check fails; worstAt stays -1 if every compared difference is 0.
            float worst = 0.0f;
            int worstAt = -1;

            // After the start-up second, when every fade and smoothing has settled.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = (int) switchSampleRate; i < switchLength; ++i)
                {
                    const auto difference = std::abs (output.getSample (ch, i) - reference.getSample (ch, i));

                    if (! (difference <= worst))
                    {
                        worst = difference;
                        worstAt = i;
                    }
                }

            // Each block size must stay within 1e-5 of the reference at every compared sample; the
            // message names the case, the block size and the sample.
            EXPECT_LE (worst, 1.0e-5f) << c.name << ", host blocks of " << blockSize << ", sample " << worstAt;
        }
    }
}
