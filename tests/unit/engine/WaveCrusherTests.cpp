// The wave-crusher block: parameters, latency options, the dry/wet and on/off blends around the
// waveset engines, wavetables reaching the engines, and the default latency option.

#include "engine/WaveCrusherProcessor.h"
#include "modulation/ModulationMatrix.h"

#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"
#include "unit/support/WavetableFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "unit/support/BareProcessor.h"

using namespace shardex::test;

namespace
{
// A processor with nothing but the wave-crusher and a modulation matrix.
class CrusherHost : public BareProcessor
{
public:
    // The crusher is built on this processor and its matrix member, so its parameters land in this
    // processor's tree and the modulatable ones in the matrix.
    CrusherHost() : crusher (*this, matrix) {}

    // Sets the normalised 0..1 value directly, with no range conversion and no null check of the
    // id.
    void setNormalised (const juce::String& id, float normalised)
    {
        getParameterTree().getParameter (id)->setValueNotifyingHost (normalised);
    }

    WaveCrusherProcessor crusher;
};

// Prepares only the crusher, by default at 48 kHz with blocks of 512.
std::unique_ptr<CrusherHost> makeHost (double sampleRate = 48000.0, int blockSize = 512)
{
    auto host = corvel::createPluginInstance<CrusherHost>();
    host->crusher.prepare (sampleRate, blockSize);
    return host;
}

// Input: a sine in both channels (a little different per channel).
float input (int i, int channel, double sampleRate = 48000.0, double frequency = 150.0)
{
    // A 0.5-amplitude sine, 150 Hz by default (a 320-sample period at 48 kHz); channel 1 is
    // shifted by 0.3 rad.
    return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate + channel * 0.3);
}

// Runs numBlocks blocks; returns both channels of the output in one long buffer.
juce::AudioBuffer<float> run (CrusherHost& host, int numBlocks, int blockSize = 512, double sampleRate = 48000.0)
{
    // out holds the whole run; block is refilled for each pass from the absolute sample index b *
    // blockSize + i, so the sine is continuous across blocks.
    juce::AudioBuffer<float> out (2, numBlocks * blockSize), block (2, blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, input (b * blockSize + i, c, sampleRate));

        // The latency is re-read for every block, so the value passed follows the crusher's
        // current latency state.
        host.crusher.process (block, (float) host.crusher.getLatencySamples());

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }

    return out;
}

// RMS of one channel over the samples from `from` up to but not including `to`, summed in double;
// `to` must be greater than `from`.
float rms (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return (float) std::sqrt (sum / (to - from));
}

// Pumps messages until the loader's wavetable has reached the engines (up to 5 s), or, when
// none is expected, for a while.
struct ChangeCounter : juce::ChangeListener
{
    // Counts each change broadcast it receives.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

void waitForWavetable (CrusherHost& host, bool expectHandOver)
{
    // The loader must already hold a current wavetable; an ASSERT failing here ends only this
    // helper.
    auto wt = host.crusher.getLoader().getCurrentWavetable();
    ASSERT_TRUE (wt != nullptr);
    // Waits up to 5000 ms for the wavetable's own work to finish before listening for the
    // hand-over.
    ASSERT_TRUE (wt->waitUntilFinished (5000));

    ChangeCounter handedOver;
    // Only swapper 1 is watched; its change broadcast is taken as the sign that the wavetable has
    // been handed over.
    host.crusher.getSwapper (1).addChangeListener (&handedOver);

    // Pumps messages in 20 ms steps, stopping at the first broadcast: up to 250 steps (about 5 s)
    // when a hand-over is expected, 5 steps (about 100 ms) otherwise.
    for (int i = 0; i < (expectHandOver ? 250 : 5) && handedOver.count == 0; ++i)
        pumpMessages (20);

    // Removed before the local counter goes out of scope, so the swapper never keeps a pointer to
    // it.
    host.crusher.getSwapper (1).removeChangeListener (&handedOver);
    EXPECT_EQ (handedOver.count > 0, expectHandOver);
}
}

TEST (WaveCrusher, CreatesItsParametersAndRegistersTheModulatableOnes)
{
    ScopedTestFolders folders;
    auto host = makeHost();
    auto& tree = host->getParameterTree();

    // The order of the ids is checked as well as their presence.
    EXPECT_EQ (host->crusher.getParameterIds(),
               juce::StringArray ({ "waveCrusherLatencyOption", "waveCrusherActive", "waveCrusherMorph",
                                    "waveCrusherPulseWidth", "waveCrusherSync", "waveCrusherDryWet" }));

    auto* latency = tree.getParameter ("waveCrusherLatencyOption");
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->getName (100), "Wavecrush Latency Option");
    EXPECT_FALSE (latency->isAutomatable());
    // Latency option value 2 is the one described as applying only when the wave-crusher is
    // active.
    EXPECT_EQ (latency->getText (latency->convertTo0to1 (2.0f), 100), "only when wavecrush is active");
    EXPECT_EQ (tree.getParameter ("waveCrusherActive")->getName (100), "Wavecrush Bypass");
    // Active defaults to 1 and Dry / Wet to full; Morph starts at 0.
    EXPECT_EQ (tree.getParameter ("waveCrusherActive")->getValue(), 1.0f);
    EXPECT_EQ (tree.getParameter ("waveCrusherDryWet")->getName (100), "Wavecrush Dry / Wet");
    EXPECT_EQ (tree.getParameter ("waveCrusherDryWet")->getValue(), 1.0f);
    EXPECT_EQ (tree.getParameter ("waveCrusherMorph")->getValue(), 0.0f);

    juce::StringArray names;
    for (auto* p : host->crusher.getParameters().modulatable())
        names.add (p->destinationName);
    // The latency option and the active switch are left out: only four of the six parameters are
    // modulation destinations.
    EXPECT_EQ (names, juce::StringArray ({ "Wavecrush > Morph", "Wavecrush > Pulse Width", "Wavecrush > Sync",
                                           "Wavecrush > Dry / Wet" }));

    for (auto* id : { "waveCrusherMorph", "waveCrusherPulseWidth", "waveCrusherSync", "waveCrusherDryWet" })
        EXPECT_NE (host->matrix.getDestinationByID (id), nullptr) << id;
}

TEST (WaveCrusher, ReportsLatencyByItsOption)
{
    ScopedTestFolders folders;
    auto host = makeHost (44100.0);
    auto& crusher = host->crusher;

    // 2205 samples is 0.05 s at 44.1 kHz; with the default option the latency is reported even
    // when the block is switched off.
    EXPECT_EQ (crusher.getLatencySamples(), 2205);
    host->setNormalised ("waveCrusherActive", 0.0f);
    EXPECT_EQ (crusher.getLatencySamples(), 2205);

    // Normalised 0.5 selects option 1, which reports no latency.
    host->setNormalised ("waveCrusherLatencyOption", 0.5f);
    EXPECT_EQ (crusher.getLatencyOption(), 1);
    EXPECT_EQ (crusher.getLatencySamples(), 0);

    // Option 2 reports 0 while switched off and 2205 once switched back on.
    host->setNormalised ("waveCrusherLatencyOption", 1.0f);
    EXPECT_EQ (crusher.getLatencySamples(), 0);
    host->setNormalised ("waveCrusherActive", 1.0f);
    EXPECT_EQ (crusher.getLatencySamples(), 2205);

    crusher.prepare (48000.0, 256);
    // Re-preparing at 48 kHz gives 2400, again 0.05 s.
    EXPECT_EQ (crusher.getLatencySamples(), 2400);
}

TEST (WaveCrusher, AtItsDefaultsOutputsTheInputDelayedByItsLatency)
{
    ScopedTestFolders folders;
    auto host = makeHost();
    const int latency = host->crusher.getLatencySamples();
    ASSERT_EQ (latency, 2400);

    // 20 blocks of 512 give 10240 samples, enough to get well past the 2400-sample delay.
    auto out = run (*host, 20);

    for (int c = 0; c < 2; ++c)
    {
        // Before the delay has filled, the output is exact silence.
        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out.getSample (c, i), 0.0f);
        for (int i = latency; i < out.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (out.getSample (c, i), input (i - latency, c)) << c << " " << i;
    }
}

TEST (WaveCrusher, MorphReachesTheLevelTheTableGives)
{
    // Full morph: each waveset becomes the table at the waveset's RMS, times 1/sqrt 2.
    ScopedTestFolders folders;
    auto waves = folders.root.getChildFile ("waves");
    std::vector<float> square (2048), sine (2048);
    for (int i = 0; i < 2048; ++i)
    {
        square[(size_t) i] = i < 1024 ? 1.0f : -1.0f;
        sine[(size_t) i] = std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 2048.0f);
    }
    writeFloatWav (waves.getChildFile ("square.wav"), square);
    writeFloatWav (waves.getChildFile ("sine.wav"), sine);

    // The input is a 0.5-amplitude sine, so its RMS is 0.5 / sqrt 2.
    const float inputRms = 0.5f * 0.70710677f;
    struct Case { const char* file; float tableRms; };
    // Sine table RMS 1/sqrt 2, square table 1; the missing file expects the same level as the
    // sine.
    const Case cases[] = { { "sine.wav", 0.70710677f }, { "square.wav", 1.0f }, { "missing.wav", 0.70710677f } };

    for (auto& c : cases)
    {
        auto host = makeHost();
        host->crusher.getLoader().setWavesFolder (waves);
        host->crusher.getLoader().loadWavetable (waves.getChildFile (c.file).getFullPathName(), nullptr);
        // A hand-over is expected for every case except the missing file.
        waitForWavetable (*host, juce::String (c.file) != "missing.wav");
        host->setNormalised ("waveCrusherMorph", 1.0f);

        auto out = run (*host, 60);
        // Sine table: 0.354 * 0.707 * 0.707 ≈ 0.177; square table: 0.354 * 0.707 * 1 = 0.25.
        const float expected = inputRms * 0.70710677f * c.tableRms;

        // A missing file hands nothing over: the built-in sine stays, never silence.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (rms (out, ch, 10000, 30000), expected, expected * 0.01f) << c.file << " channel " << ch;
    }
}

TEST (WaveCrusher, DryWetAndTheOnOffSwitchBlendWithTheAlignedInput)
{
    ScopedTestFolders folders;
    // Matches the latency reported at the default option and 48 kHz.
    const int latency = 2400;

    // Dry / Wet at 0 with Morph at work: the aligned input only.
    {
        auto host = makeHost();
        host->setNormalised ("waveCrusherMorph", 1.0f);
        host->setNormalised ("waveCrusherDryWet", 0.0f);
        auto out = run (*host, 20);
        // Compared from sample 5000, past the 2400-sample delay.
        for (int i = 5000; i < out.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (out.getSample (0, i), input (i - latency, 0)) << i;
    }

    // Switched off (after running on): a 256-sample fade, then the aligned input exactly.
    {
        auto host = makeHost();
        host->setNormalised ("waveCrusherSync", 1.0f);
        // Runs 10 blocks switched on first, so the switch-off starts from a running state.
        run (*host, 10);
        host->setNormalised ("waveCrusherActive", 0.0f);
        auto out = run (*host, 4);

        // From sample 256, after the fade, channel 1 must match exactly.
        for (int i = 256; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (1, i), input (10 * 512 + i - latency, 1)) << i;
    }

    // Latency "never": the dry copy is not delayed, the engines still are.
    {
        auto host = makeHost();
        host->setNormalised ("waveCrusherLatencyOption", 0.5f);
        host->setNormalised ("waveCrusherDryWet", 0.0f);
        auto out = run (*host, 10);
        // Compared from sample 1000 on, with no delay in the expected input.
        for (int i = 1000; i < out.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (out.getSample (0, i), input (i, 0)) << i;
    }
}

TEST (WaveCrusher, ProcessingAllocatesNothingAndLocksNothing)
{
    ScopedTestFolders folders;
    auto host = makeHost();
    host->setNormalised ("waveCrusherMorph", 0.7f);
    host->setNormalised ("waveCrusherPulseWidth", 0.4f);
    host->setNormalised ("waveCrusherSync", 0.5f);
    host->setNormalised ("waveCrusherDryWet", 0.6f);
    juce::AudioBuffer<float> block (2, 512);
    // block is cleared once; only channel 0 is refilled for each block.
    block.clear();  // channel 1 stays silent

    // On, then fading off and off.
    for (bool active : { true, false })
    {
        host->setNormalised ("waveCrusherActive", active ? 1.0f : 0.0f);
        // A fresh probe for each state, so allocations and locks are counted separately for the on
        // pass and for the fading-off pass.
        ScopedRealtimeProbe probe;

        // 15 blocks (7680 samples) per state, which covers the 2400-sample latency and the
        // switch-off fade.
        for (int b = 0; b < 15; ++b)
        {
            for (int i = 0; i < 512; ++i)
                block.setSample (0, i, input (b * 512 + i, 0));
            host->crusher.process (block, (float) host->crusher.getLatencySamples());
        }

        EXPECT_EQ (probe.allocations(), 0);
        EXPECT_EQ (probe.locks(), 0);
    }
}

TEST (WaveCrusher, DefaultLatencyOptionIsSavedAndRecalledWithinItsRange)
{
    ScopedTestFolders folders;
    {
        auto host = makeHost();
        host->setNormalised ("waveCrusherLatencyOption", 1.0f);
        // Normalised 1.0 selects option 2, which is stored as the option attribute of a
        // defaultLatencyOptions element.
        host->crusher.saveDefaultLatencyOption();

        auto stored = host->getSettings()->getXmlValue (WaveCrusherProcessor::defaultLatencyKey);
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->getTagName(), "defaultLatencyOptions");
        EXPECT_EQ (stored->getIntAttribute ("option"), 2);
    }

    struct Case { const char* xml; int expected; };
    // Out-of-range values are clamped into 0..2 (7 gives 2, -1 gives 0); a missing or non-numeric
    // attribute reads as 0.
    const Case cases[] = { { R"(<defaultLatencyOptions option="2"/>)", 2 }, { R"(<defaultLatencyOptions option="7"/>)", 2 },
                           { R"(<defaultLatencyOptions option="-1"/>)", 0 }, { R"(<defaultLatencyOptions/>)", 0 },
                           { R"(<defaultLatencyOptions option="x"/>)", 0 } };

    for (auto& c : cases)
    {
        auto host = makeHost();
        auto element = juce::parseXML (c.xml);
        // Each case writes the element into a fresh host's settings before recalling it.
        host->getSettings()->setValue (WaveCrusherProcessor::defaultLatencyKey, element.get());
        host->crusher.recallDefaultLatencyOption();
        EXPECT_EQ (host->crusher.getLatencyOption(), c.expected) << c.xml;
    }
}
