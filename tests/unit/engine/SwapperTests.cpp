// The waveset engine: delay, cutting into wavesets, and rendering them with the three controls.

#include "engine/Swapper.h"

#include "unit/support/RealtimeProbe.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using shardex::test::ScopedRealtimeProbe;

namespace
{
struct Controls
{
    float pulseWidth = 0.0f, sync = 0.0f, morph = 0.0f;
};

std::vector<float> sine (int numSamples, double frequency, double sampleRate, float amplitude = 0.5f)
{
    std::vector<float> s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
    return s;
}

// Runs the signal through in blocks with constant controls; returns the output.
std::vector<float> run (Swapper& swapper, std::vector<float> signal, int blockSize, Controls c)
{
    std::vector<float> squeeze ((size_t) blockSize, 1.0f - c.pulseWidth), sync ((size_t) blockSize, c.sync),
        morph ((size_t) blockSize, c.morph);

    for (size_t done = 0; done < signal.size(); done += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, signal.size() - done);
        swapper.process (signal.data() + done, n, squeeze.data(), sync.data(), morph.data());
    }

    return signal;
}

float rms (const std::vector<float>& s, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) s[i] * s[i];
    return (float) std::sqrt (sum / (double) (to - from));
}

juce::AudioBuffer<float> squareTable()
{
    juce::AudioBuffer<float> t (1, 2048);
    for (int i = 0; i < 2048; ++i)
        t.setSample (0, i, i < 1024 ? 1.0f : -1.0f);
    return t;
}
}

TEST (Swapper, DelaysByTheLongestWavesetAndPassesSilenceConstantsAndPlainSettingsUnchanged)
{
    Swapper swapper;
    swapper.prepare (44100.0, 512);
    const int delay = swapper.getMaxWavesetLength();
    EXPECT_EQ (delay, 2205);

    struct Case { const char* name; std::vector<float> signal; };
    std::vector<float> positive (20000, 0.3f), silence (20000, 0.0f);
    const Case cases[] = { { "silence", silence }, { "positive", positive }, { "sine 100 Hz", sine (20000, 100.0, 44100.0) } };

    for (auto& c : cases)
    {
        swapper.reset();
        auto out = run (swapper, c.signal, 512, {});

        for (int i = 0; i < delay; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << c.name;
        for (size_t i = (size_t) delay; i < out.size(); ++i)
            ASSERT_EQ (out[i], c.signal[i - (size_t) delay]) << c.name << " sample " << i;
    }
}

TEST (Swapper, FullPulseWidthSilencesRenderedWavesetsButNotCutOnes)
{
    Swapper swapper;
    swapper.prepare (44100.0, 256);
    const size_t delay = (size_t) swapper.getMaxWavesetLength();

    // Negative for longer than one waveset may last: cut there, and the rest of that cycle
    // passes too; the sine after it is rendered.
    std::vector<float> signal (3000, -0.5f);
    auto s = sine (44100 / 100 * 10, 100.0, 44100.0);
    signal.insert (signal.end(), s.begin(), s.end());
    signal.resize (signal.size() + 4000, 0.0f);

    auto out = run (swapper, signal, 256, { 1.0f, 0.0f, 0.0f });

    for (size_t i = 0; i <= 3000; ++i)
        ASSERT_EQ (out[i + delay], signal[i]) << i;

    for (size_t i = 3001; i < 3000 + 441 * 9; ++i)
        ASSERT_EQ (out[i + delay], 0.0f) << i;
}

TEST (Swapper, HalfPulseWidthReadsTwiceAsFastIntoTheFirstHalf)
{
    Swapper swapper;
    swapper.prepare (44100.0, 512);
    const size_t delay = (size_t) swapper.getMaxWavesetLength();
    auto signal = sine (44100, 100.0, 44100.0);
    auto out = run (swapper, signal, 512, { 0.5f, 0.0f, 0.0f });

    // A waveset in the middle: from the rising crossing after sample 441 * 20.
    size_t start = 441 * 20;
    while (! (signal[start - 1] < 0.0f && signal[start] >= 0.0f))
        ++start;
    ++start;  // the crossing sample ends the previous waveset
    size_t end = start + 1;
    while (! (signal[end - 1] < 0.0f && signal[end] >= 0.0f))
        ++end;
    const size_t length = end + 1 - start;
    const size_t half = (size_t) juce::roundToInt (0.5f * (float) length);

    for (size_t i = 0; i < half; ++i)
        ASSERT_NEAR (out[start + i + delay], signal[start + 2 * i < end + 1 ? start + 2 * i : start], 0.03f) << i;
    for (size_t i = half; i < length; ++i)
        ASSERT_EQ (out[start + i + delay], 0.0f) << i;
}

TEST (Swapper, WavesetsOfTwoSamplesSkipTheLowPass)
{
    Swapper swapper;
    swapper.prepare (44100.0, 64);
    std::vector<float> signal (4000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = i % 2 == 0 ? -1.0f : 1.0f;

    auto out = run (swapper, signal, 64, { 0.5f, 0.0f, 0.0f });
    const size_t delay = (size_t) swapper.getMaxWavesetLength();

    for (size_t i = 0; i + delay < signal.size(); ++i)
        ASSERT_EQ (out[i + delay], i % 2 == 0 ? -1.0f : 0.0f) << i;
}

TEST (Swapper, MorphGivesTheTableAtTheWavesetLevel)
{
    // Full morph: the table resampled to each waveset, scaled to the waveset's RMS and by
    // 1/sqrt 2. Input RMS 0.5/sqrt 2: a sine table gives 0.5 * 0.5 / sqrt 2 ... / sqrt 2.
    struct Case { const char* name; bool square; float expectedRms; };
    const Case cases[] = { { "built-in sine", false, 0.5f * 0.70710677f * 0.70710677f * 0.70710677f },
                           { "square", true, 0.5f * 0.70710677f * 0.70710677f } };

    for (auto& c : cases)
    {
        Swapper swapper;
        swapper.prepare (44100.0, 512);
        if (c.square)
            swapper.setWavetable (squareTable());

        auto out = run (swapper, sine (44100, 100.0, 44100.0), 512, { 0.0f, 0.0f, 1.0f });
        EXPECT_NEAR (rms (out, 10000, 40000), c.expectedRms, c.expectedRms * 0.01f) << c.name;
    }
}

TEST (Swapper, LongWavesetsAtHighRatesFollowTheTableToItsEnd)
{
    // At 192 kHz a waveset may last 9600 samples; positions stepped in single precision
    // would land past the table and the window.
    Swapper swapper;
    swapper.prepare (192000.0, 512);
    EXPECT_EQ (swapper.getMaxWavesetLength(), 9600);

    juce::AudioBuffer<float> ramp (1, 2048);
    for (int i = 0; i < 2048; ++i)
        ramp.setSample (0, i, (float) i / 2048.0f);
    swapper.setWavetable (ramp);

    // 20.01 Hz: wavesets of 9595 or 9596 samples.
    auto signal = sine (192000, 20.01, 192000.0);
    auto out = run (swapper, signal, 512, { 0.0f, 1.0f, 1.0f });

    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));

    // With Sync at 1 the waveset is read 16 times, windowed at both ends.
    EXPECT_GT (rms (out, 40000, 150000), 0.01f);
}

TEST (Swapper, LongerBlocksThanPreparedGiveTheSameOutput)
{
    auto signal = sine (30000, 230.0, 48000.0);
    Swapper small, large;
    small.prepare (48000.0, 64);
    large.prepare (48000.0, 64);
    const Controls c { 0.3f, 0.4f, 0.6f };

    EXPECT_EQ (run (small, signal, 64, c), run (large, signal, 1000, c));
}

// Off, the wave-crusher only keeps the input in its engines' delays, looking for no waveset.
// Switched on again, an engine gives out the delayed input (no waveset rendered from before the
// switch is lost, none from the time off is made up) and from then on what an engine started
// at the switch gives: wavesets found from the first sample after it. After short and long
// times off, with a table handed over while off, at block sizes that do not divide the
// prepared one.
TEST (Swapper, SwitchingOnAgainRestartsDetectionAndPassesTheDelayedInputMeanwhile)
{
    const double rate = 48000.0;
    const int prepared = 256;
    auto signal = sine (60000, 173.0, rate, 0.6f);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += 0.2f * (float) std::sin (0.031 * (double) i);  // uneven wavesets

    for (int blockSize : { 37, 256, 1000 })
    {
        for (auto [offFrom, onAt] : { std::pair<int, int> { 5000, 5800 }, { 14000, 36000 } })
        {
            Swapper engine, fresh;

            for (auto* s : { &engine, &fresh })
            {
                s->prepare (rate, prepared);
                s->setWavetable (squareTable());
            }

            const int delay = engine.getMaxWavesetLength();
            std::vector<float> squeeze ((size_t) blockSize, 0.6f), sync ((size_t) blockSize, 0.5f),
                morph ((size_t) blockSize, 0.7f);
            std::vector<float> out, freshOut;
            int switchedOff = -1, switchedOn = -1;

            for (size_t done = 0; done < signal.size(); done += (size_t) blockSize)
            {
                const int n = (int) std::min ((size_t) blockSize, signal.size() - done);
                const auto position = (int) done;
                std::vector<float> a (signal.begin() + (long) done, signal.begin() + (long) done + n), b = a;

                if (position >= offFrom && position < onAt)
                {
                    if (position > offFrom + 2 * blockSize && position < offFrom + 3 * blockSize)
                    {
                        juce::AudioBuffer<float> table (1, 333);
                        for (int k = 0; k < 333; ++k)
                            table.setSample (0, k, std::sin ((float) k * 0.05f));
                        engine.setWavetable (table);
                        fresh.setWavetable (table);
                    }

                    if (switchedOff < 0)
                        switchedOff = position;

                    engine.passWhileOff (a.data(), n);
                    continue;
                }

                engine.process (a.data(), n, squeeze.data(), sync.data(), morph.data());

                if (position >= onAt)
                {
                    if (switchedOn < 0)
                        switchedOn = position;

                    fresh.process (b.data(), n, squeeze.data(), sync.data(), morph.data());
                    out.insert (out.end(), a.begin(), a.end());
                    freshOut.insert (freshOut.end(), b.begin(), b.end());
                }
            }

            const auto label = "block size " + std::to_string (blockSize) + ", off for " + std::to_string (onAt - offFrom);
            ASSERT_GE (switchedOff, 0) << label;

            // Until the delay has passed: the input taken while off, as it went in.
            for (int i = juce::jmax (0, switchedOff - (switchedOn - delay)); i < delay; ++i)
                ASSERT_EQ (out[(size_t) i], signal[(size_t) (switchedOn + i - delay)]) << label << ", sample " << i;

            // Then exactly what an engine started at the switch renders, which changes the signal.
            for (size_t i = (size_t) delay; i < out.size(); ++i)
                ASSERT_EQ (0, std::memcmp (&out[i], &freshOut[i], sizeof (float))) << label << ", sample " << i;

            EXPECT_GT (rms (out, (size_t) delay + 4000, out.size()), 0.01f);
            auto changed = false;
            for (size_t i = (size_t) delay; i < out.size() && ! changed; ++i)
                changed = out[i] != signal[(size_t) switchedOn + i - (size_t) delay];
            EXPECT_TRUE (changed) << label;
        }
    }
}

TEST (Swapper, ProcessingAllocatesNothingAndLocksNothing)
{
    Swapper swapper;
    swapper.prepare (48000.0, 512);
    swapper.setWavetable (squareTable());

    auto signal = sine (512 * 40, 180.0, 48000.0);
    std::vector<float> squeeze (512, 0.6f), sync (512, 0.5f), morph (512, 0.7f);

    ScopedRealtimeProbe probe;
    for (int b = 0; b < 40; ++b)
        swapper.process (signal.data() + b * 512, 512, squeeze.data(), sync.data(), morph.data());

    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
}

// A 21 Hz sine makes wavesets as long as they get, low-passed whole: at the highest rates that
// is a transform of 32768 points. Its work space was made by prepare, at every rate.
TEST (Swapper, LongWavesetsAllocateNothingAtEveryRate)
{
    for (auto rate : { 44100.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
    {
        Swapper swapper;
        swapper.prepare (rate, 512);
        swapper.setWavetable (squareTable());
        auto signal = sine ((int) (rate * 3.5 / 21.0), 21.0, rate);
        std::vector<float> squeeze (512, 0.7f), sync (512, 0.5f), morph (512, 0.6f);

        ScopedRealtimeProbe probe;

        for (size_t done = 0; done < signal.size(); done += 512)
            swapper.process (signal.data() + done, (int) std::min<size_t> (512, signal.size() - done), squeeze.data(),
                             sync.data(), morph.data());

        EXPECT_EQ (probe.allocations(), 0) << rate;
        EXPECT_EQ (probe.locks(), 0) << rate;
    }
}

TEST (Swapper, TablesChangeWhileProcessingRuns)
{
    Swapper swapper;
    swapper.prepare (48000.0, 256);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        auto signal = sine (256, 300.0, 48000.0);
        std::vector<float> squeeze (256, 1.0f), sync (256, 0.0f), morph (256, 1.0f), block (256);

        while (! stop)
        {
            block = signal;
            swapper.process (block.data(), 256, squeeze.data(), sync.data(), morph.data());
            for (auto v : block)
                ASSERT_TRUE (std::isfinite (v));
        }
    });

    for (int i = 0; i < 300; ++i)
    {
        juce::AudioBuffer<float> t (1, i % 2 == 0 ? 2048 : 100 + i);
        for (int k = 0; k < t.getNumSamples(); ++k)
            t.setSample (0, k, std::sin ((float) k * 0.01f * (float) i));
        swapper.setWavetable (t);
    }

    stop = true;
    audio.join();
}

TEST (Swapper, ControlsOutsideTheirRangeAndNonFiniteInputStayBounded)
{
    Swapper swapper;
    swapper.prepare (48000.0, 128);
    auto signal = sine (20000, 440.0, 48000.0);
    std::vector<float> squeeze (128, std::nanf ("")), sync (128, 7.0f), morph (128, -3.0f);

    for (size_t b = 0; b + 128 <= signal.size(); b += 128)
        swapper.process (signal.data() + b, 128, squeeze.data(), sync.data(), morph.data());

    for (auto v : signal)
        ASSERT_TRUE (std::isfinite (v));
}

namespace
{
/** A second of a sine swept from 12 Hz to 16 kHz with a weaker partial at 2.7 times its
    frequency (wavesets of every length, from the longest down to a few samples), through one
    engine with a square table, its three controls each following its own slow sine the way a
    connection moves them. Channel 0 at 48 kHz; channel 1 the same samples at 96 kHz, where the
    longest wavesets are not cut and take the largest transforms. */
juce::AudioBuffer<float> renderSweptAndModulated()
{
    constexpr int length = 48000, blockSize = 256;
    const double rates[] { 48000.0, 96000.0 };
    juce::AudioBuffer<float> output (2, length);

    for (int c = 0; c < 2; ++c)
    {
        Swapper swapper;
        swapper.prepare (rates[c], blockSize);
        swapper.setWavetable (squareTable());

        std::vector<float> signal ((size_t) length), squeeze ((size_t) length), sync ((size_t) length),
            morph ((size_t) length);
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / length;
            phase += juce::MathConstants<double>::twoPi * 12.0 * std::pow (16000.0 / 12.0, t) / 48000.0;
            signal[(size_t) i] = (float) (0.5 * std::sin (phase) + 0.15 * std::sin (2.7 * phase + 0.3));
            squeeze[(size_t) i] = (float) (0.55 + 0.44 * std::sin (juce::MathConstants<double>::twoPi * 1.3 * t));
            sync[(size_t) i] = (float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 0.7 * t + 1.0));
            morph[(size_t) i] = (float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 2.1 * t));
        }

        for (int done = 0; done < length; done += blockSize)
            swapper.process (signal.data() + done, std::min (blockSize, length - done), squeeze.data() + done,
                             sync.data() + done, morph.data() + done);

        output.copyFrom (c, 0, signal.data(), length);
    }

    return output;
}

juce::File swapperReferenceFile()
{
    return juce::File (SHARDEX_UNIT_TEST_DATA).getChildFile ("swapper-reference.wav");
}
}

// The waveset low-pass may change how it transforms (a faster FFT), not what it gives: on wavesets
// of every length under moving controls, the output stays within -90 dB of a render made by the
// engine as it was before. A deliberate change of the sound rewrites the reference: run this
// test with SHARDEX_WRITE_SWAPPER_REFERENCE=1 and commit the file.
TEST (Swapper, SweptModulatedRenderStaysWithin90DecibelsOfTheReference)
{
    const auto output = renderSweptAndModulated();
    const int length = output.getNumSamples();

    if (juce::SystemStats::getEnvironmentVariable ("SHARDEX_WRITE_SWAPPER_REFERENCE", {}).isNotEmpty())
    {
        swapperReferenceFile().deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (swapperReferenceFile()), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (output, 0, length));
        GTEST_SKIP() << "wrote " << swapperReferenceFile().getFullPathName();
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (swapperReferenceFile()), true));
    ASSERT_NE (reader, nullptr) << swapperReferenceFile().getFullPathName();
    ASSERT_EQ ((int) reader->lengthInSamples, length);
    juce::AudioBuffer<float> reference (2, length);
    reader->read (&reference, 0, length, 0, true, true);

    for (int c = 0; c < 2; ++c)
    {
        double signal = 0.0, difference = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double r = reference.getSample (c, i), d = (double) output.getSample (c, i) - r;
            signal += r * r;
            difference += d * d;
        }

        ASSERT_GT (signal, 0.001 * length) << "channel " << c << " of the reference is nearly silent";
        const auto decibels = difference > 0.0 ? 10.0 * std::log10 (difference / signal) : -1000.0;
        RecordProperty ("differenceDecibels" + std::to_string (c), juce::String (decibels, 1).toStdString());
        EXPECT_LT (decibels, -90.0) << "channel " << c;
    }
}
