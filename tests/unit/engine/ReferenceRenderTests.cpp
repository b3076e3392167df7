/*
 * Renders a fixed, heavily modulated pass through the whole processing chain and compares it with
 * a stored stereo WAV, failing when the energy of the difference rises above -90 dB of the
 * reference's energy. renderModulatedChain builds a fresh processor, switches every block on, sets
 * both filters and the blocks' parameters, loads one square cycle into both wave-crusher swappers,
 * wires eight modulation connections at depth 0.3, then feeds a logarithmic sine sweep through it
 * in 256-sample blocks. The test then either rewrites the reference file, when the environment
 * variable is set, or reads the file back and measures the difference over both channels.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"


#include <gtest/gtest.h>

#include <cmath>

using namespace shardex::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// 24000 samples is half a second at 48 kHz. It is not a multiple of 256, so the last block fed in
// is 192 samples (24000 - 93 * 256).
constexpr int length = 24000;

// The value is given in the parameter's own units and converted to the normalised 0..1 range, so
// listeners are notified as they would be for a host change. A failed ASSERT returns only from
// this helper, so the caller goes on with that parameter unset.
void setReal (ShardexProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Half a second of the whole chain (both filters, all three blocks, a square wavetable)
    under eight connections from LFOs, a step sequencer, the envelope follower and a macro,
    fed a sine swept from 40 Hz to 12 kHz, the right channel a quarter cycle ahead. */
juce::AudioBuffer<float> renderModulatedChain()
{
    auto p = corvel::createPluginInstance<ProductProcessor>();

    for (auto& id : ShardexProcessor::getEnableParameterIds())
        p->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);

    const std::pair<const char*, float> settings[] = {
        { "InputFilterType", 0.0f }, { "InputFilterFreq", 4000.0f }, { "InputFilterRes", 0.5f },
        { "OutputFilterType", 3.0f }, { "OutputFilterFreq", 800.0f }, { "OutputFilterRes", 0.5f },
        { "bitCrusherDrive", 40.0f }, { "bitCrusherCrush", 60.0f }, { "bitCrusherDownsamp", 30.0f },
        { "bitCrusherDryWet", 80.0f }, { "freqProcessorFreqShiftFreq", 100.0f }, { "freqProcessorHarmonic1", 50.0f },
        { "freqProcessorDryWet", 80.0f }, { "waveCrusherMorph", 60.0f }, { "waveCrusherPulseWidth", 30.0f },
        { "waveCrusherSync", 50.0f }, { "waveCrusherDryWet", 80.0f },
    };

    for (auto& [id, value] : settings)
        setReal (*p, id, value);

    // One 2048-sample cycle: +1 for the first half, -1 for the second.
    juce::AudioBuffer<float> square (1, 2048);

    for (int i = 0; i < square.getNumSamples(); ++i)
        square.setSample (0, i, i < 1024 ? 1.0f : -1.0f);

    p->getWaveCrusher().getSwapper (0).setWavetable (square);
    p->getWaveCrusher().getSwapper (1).setWavetable (square);

    const std::pair<const char*, const char*> connections[] = {
        { "LfoProcessor0", "InputFilterFreq" }, { "LfoProcessor1", "OutputFilterFreq" },
        { "LfoProcessor0", "bitCrusherCrush" }, { "StepSequencerProcessor0", "bitCrusherDrive" },
        { "LfoProcessor1", "freqProcessorFreqShiftFreq" }, { "EnvProcessor0", "waveCrusherMorph" },
        { "MacroProcessor0", "waveCrusherSync" }, { "LfoProcessor0", "wet" },
    };

    auto& matrix = p->getModulationMatrix();

    for (auto& [source, destination] : connections)
    {
        auto connection = matrix.addEmptyConnection();
        matrix.setConnectionProperty (connection, qz::ModulationIds::source, source, nullptr);
        matrix.setConnectionProperty (connection, qz::ModulationIds::destination, destination, nullptr);
        matrix.setConnectionProperty (connection, qz::ModulationIds::depth, 0.3, nullptr);
    }

    setReal (*p, "lfo0FreeRate", 3.0f);
    setReal (*p, "lfo1FreeRate", 0.7f);
    setReal (*p, "lfo1PhaseRight", 25.0f);
    setReal (*p, "macro0Value", 40.0f);

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> signal (2, length);
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        // The frequency rises exponentially from 40 Hz at i = 0 towards 40 * 300 = 12000 Hz at i =
        // length. Phase is accumulated rather than computed from hz * t, so the changing frequency
        // never makes the waveform jump.
        const auto hz = 40.0 * std::pow (300.0, (double) i / length);
        phase += juce::MathConstants<double>::twoPi * hz / sampleRate;
        signal.setSample (0, i, (float) (0.5 * std::sin (phase)));
        signal.setSample (1, i, (float) (0.5 * std::cos (phase)));
    }

    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        // The block is a view over the signal's own channels starting at start, so processBlock
        // writes its output back into signal, which is then returned as the render.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
        p->processBlock (block, midi);
    }

    return signal;
}

juce::File referenceFile()
{
    return juce::File (SHARDEX_UNIT_TEST_DATA).getChildFile ("modulated-chain-reference.wav");
}
}

// The engine's output is kept against a render made before its work was made cheaper (a faster
// transform in the wave-crusher, for one): whatever such a change moves must stay below -90 dB
// of the signal. A deliberate change of the sound rewrites the reference: run this test with
// SHARDEX_WRITE_REFERENCE_RENDER=1 and commit the file.
TEST (ReferenceRender, ModulatedChainStaysWithin90DecibelsOfTheReference)
{
    ScopedTestFolders folders;
    const auto output = renderModulatedChain();

    if (juce::SystemStats::getEnvironmentVariable ("SHARDEX_WRITE_REFERENCE_RENDER", {}).isNotEmpty())
    {
        // The old file is deleted first, because a JUCE FileOutputStream on an existing file
        // writes after its current end.
        referenceFile().deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (referenceFile()),
                                                                              sampleRate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()));
        // Skipping rather than passing marks the run as one that wrote a reference and compared
        // nothing.
        GTEST_SKIP() << "wrote " << referenceFile().getFullPathName();
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (referenceFile()), true));
    ASSERT_NE (reader, nullptr) << referenceFile().getFullPathName();
    // A reference of another length would compare misaligned or partial audio, so the length must
    // match exactly.
    ASSERT_EQ ((int) reader->lengthInSamples, length);
    juce::AudioBuffer<float> reference (2, length);
    reader->read (&reference, 0, length, 0, true, true);

    double signal = 0.0, difference = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double r = reference.getSample (c, i), d = (double) output.getSample (c, i) - r;
            signal += r * r;
            difference += d * d;
        }

    // The bound is 240 in total over both channels (0.01 * 24000). A near-silent reference would
    // make any output look within -90 dB.
    ASSERT_GT (signal, 0.01 * length) << "the reference is nearly silent: it would bound nothing";
    // A difference of exactly zero would make log10 return minus infinity, so it is reported as
    // -1000 dB instead.
    const auto decibels = difference > 0.0 ? 10.0 * std::log10 (difference / signal) : -1000.0;
    // The measured figure is written to the test's XML report, so it can be followed from run to
    // run even while the test passes.
    RecordProperty ("differenceDecibels", juce::String (decibels, 1).toStdString());
    EXPECT_LT (decibels, -90.0);
}
