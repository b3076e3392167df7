/*
 * Tests FreqProcessor, which shifts a signal's frequencies, ring-modulates it, adds shifted
 * partials and mixes them with the dry input under a bypass fade. FreqRig owns a FreqTestHost,
 * prepares its processor at 48 kHz and feeds stereo vectors through process() block by block. An
 * optional per-block hook lets a test change parameters, prepare again, or write modulation
 * buffers before that block is processed. Checks measure spectral lines over the last second of
 * output, or compare two runs sample by sample, often to the bit. Every test builds its own rigs,
 * and seeded noise gives paired runs identical input.
 */
#include "unit/support/FreqTestHost.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"
#include "unit/support/ToneProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace shardex::test;

namespace
{
constexpr double rate = 48000.0;
// One second of samples at rate. Signals of second + second / 2 samples keep their first 24000
// samples, which hold the 256-sample start-up fade, outside the window that lastSecondLevel
// measures.
constexpr int second = 48000;

// Members are built in declaration order: the folders, then the host, then the freq reference into
// it, then blockSize. The constructor body runs after all of them, so prepare() sees a live host
// and the stored block size.
struct FreqRig
{
    // Mono rigs pass channels = 1. The block size given here is also the host block size that
    // run() uses, so one value sets both.
    explicit FreqRig (int block = 512, int channels = 2) : blockSize (block)
    {
        freq.prepare (rate, channels, blockSize);
    }

    // The first argument is the part of the ID after "freqProcessor", and values are in the
    // parameter's own units. For example, set ("FreqShiftFreq", 100) asks for a 100 Hz shift.
    void set (const juce::String& suffix, float realValue) { host->setFreqParameter (suffix, realValue); }

    /** Lets every parameter smoother reach its value, as if the block had been running. */
    void settleParameters()
    {
        // What the smoothers write into scratch is thrown away; only the advance of their state
        // matters. Two passes of 512 samples move every modulatable parameter on by 1024 samples.
        // Active and Mode are not modulatable and are not touched here.
        juce::AudioBuffer<float> scratch (2, 512);

        for (auto* d : freq.getParameters().modulatable())
            for (int i = 0; i < 2; ++i)
                d->getRealValuesBlock (scratch.getArrayOfWritePointers(), 0, 512, true);
    }

    /** Runs a stereo signal through the block in host blocks of blockSize. beforeBlock may
        change parameters or write modulation (start sample, length). */
    void run (std::vector<float>& left, std::vector<float>& right, const std::function<void (int, int)>& beforeBlock = {})
    {
        // The buffer is sized once to blockSize. A shorter last block reuses it, and the count n
        // passed to process() says how many samples are valid.
        juce::AudioBuffer<float> buffer (2, blockSize);

        // Only left.size() drives the loop, so right must be at least as long. With 72000 samples
        // and blocks of 512 there are 140 full blocks, then one of 320.
        for (int start = 0; start < (int) left.size(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, (int) left.size() - start);

            // The hook runs before the block is copied in. A parameter change or modulation
            // written for the block that begins at start therefore applies to that very block.
            if (beforeBlock)
                beforeBlock (start, n);

            buffer.copyFrom (0, 0, left.data() + start, n);
            buffer.copyFrom (1, 0, right.data() + start, n);
            // Processing is in place. The copies back overwrite the caller's vectors, so after
            // run() they hold the output, not the input.
            freq.process (buffer, n);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, left.begin() + start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, right.begin() + start);
        }
    }

    // Declared first, so it exists before the host is built and outlives the host's destruction.
    ScopedTestFolders folders;
    std::unique_ptr<FreqTestHost> host = std::make_unique<FreqTestHost>();
    // A reference into *host. It stays valid because host is never reset or moved for the rig's
    // lifetime.
    FreqProcessor& freq = host->freq;
    int blockSize;
};

// Uniform samples in [-1, 1) that depend only on the seed. Two rigs fed the same seed get
// identical input, and different seeds make the left and right channels differ where a test needs
// that.
std::vector<float> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);
    for (auto& v : out)
        v = random.nextFloat() * 2.0f - 1.0f;
    return out;
}

/** Level of a line in the last second of a signal. */
double lastSecondLevel (const std::vector<float>& s, double frequency)
{
    // Precondition: s holds at least one second of samples, or the pointer would fall before the
    // data. For a 1.5 s signal the window is samples 24000 to 71999.
    return levelAt (s.data() + s.size() - second, second, frequency, rate);
}
}

//==============================================================================
TEST (FreqProcessor, CreatesItsParametersInOrderAndRegistersTheModulatableOnes)
{
    FreqRig rig;
    // The full ID order the processor reports. The host's tree must list its freq parameters in
    // this same order.
    const juce::StringArray expected { "freqProcessorActive", "freqProcessorMode", "freqProcessorRingModFreq",
                                       "freqProcessorFreqShiftFreq", "freqProcessorFreqChanOffset",
                                       "freqProcessorHarmonic0", "freqProcessorHarmonic1", "freqProcessorHarmonic2",
                                       "freqProcessorHarmonic3", "freqProcessorInharmonicity", "freqProcessorDryWet" };
    EXPECT_EQ (rig.freq.getParameterIDs(), expected);

    juce::StringArray treeOrder;
    // Only ranged parameters whose IDs start with "freq" are kept, so the host's other parameters
    // do not disturb the order check.
    for (auto* p : rig.host->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID().startsWith ("freq"))
            treeOrder.add (ranged->getParameterID());
    EXPECT_EQ (treeOrder, expected);

    // defaultValue is in real units. destination is the modulation-matrix name, or nullptr where
    // the parameter must not be registered as a destination at all.
    struct Case { const char* id; const char* name; float defaultValue; bool meta; const char* destination; };
    const Case cases[] = {
        { "freqProcessorActive", "Freq Processor Bypass", 1.0f, false, nullptr },
        { "freqProcessorMode", "Freq Processor Mode", 0.0f, false, nullptr },
        { "freqProcessorRingModFreq", "Freq Processor Ring Freq", 500.0f, true, "Freq Processor > Ring Freq" },
        { "freqProcessorFreqShiftFreq", "Freq Processor Shifter Freq", 0.0f, true, "Freq Processor > Shifter Freq" },
        { "freqProcessorFreqChanOffset", "Freq Processor Freq Chan Offset", 0.0f, true, "Freq Processor > Freq Chan Offset" },
        { "freqProcessorHarmonic0", "Freq Processor Harmonic 1", 100.0f, false, "Freq Processor > Harmonic 1" },
        { "freqProcessorHarmonic3", "Freq Processor Harmonic 4", 0.0f, false, "Freq Processor > Harmonic 4" },
        { "freqProcessorInharmonicity", "Freq Processor Inharmonicity", 0.0f, false, "Freq Processor > Inharmonicity" },
        { "freqProcessorDryWet", "Freq Processor Dry / Wet", 100.0f, false, "Freq Processor > Dry / Wet" },
    };

    auto& tree = rig.host->getParameterTree();

    for (const auto& c : cases)
    {
        auto* p = tree.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_EQ (p->getName (100), c.name);
        // The default is stored normalised; converting it back to real units lets the table use
        // readable numbers like 500 Hz.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue, 1.0e-3f) << c.id;
        EXPECT_EQ (p->isMetaParameter(), c.meta) << c.id;
        EXPECT_TRUE (p->isAutomatable());

        // Active and Mode take this branch: they must be absent from the matrix.
        if (c.destination == nullptr)
        {
            EXPECT_EQ (rig.host->matrix.getDestinationByID (c.id), nullptr) << c.id;
            continue;
        }

        auto* registered = rig.host->matrix.getDestinationByID (c.id);
        ASSERT_NE (registered, nullptr) << c.id;
        EXPECT_EQ (registered->destinationName, c.destination);
    }

    // The 11 IDs minus Active and Mode leave 9 modulatable parameters, and these include Harmonic1
    // and Harmonic2, which the table does not list.
    EXPECT_EQ (rig.freq.getParameters().modulatable().size(), 9u);
    for (auto* d : rig.freq.getParameters().modulatable())
        EXPECT_EQ (rig.host->matrix.getDestinationByID (d->parameter->getParameterID()), static_cast<qz::ModulationDestination*> (d));

    // Skew centres: 50 Hz for the ring, 0 Hz for the shifter.
    EXPECT_NEAR (tree.getParameter ("freqProcessorRingModFreq")->convertFrom0to1 (0.5f), 50.0f, 0.01f);
    EXPECT_NEAR (tree.getParameter ("freqProcessorFreqShiftFreq")->convertFrom0to1 (0.5f), 0.0f, 0.01f);
}

TEST (FreqProcessor, ValueTextsFollowTheMagnitudeOfTheValue)
{
    FreqRig rig;
    auto& tree = rig.host->getParameterTree();
    struct Case { const char* suffix; float value; const char* text; };
    // The cases set out the rounding rule: from 10 up a whole number, from 1 one decimal, below 1
    // two decimals. FreqChanOffset goes down to three decimals at 0.005, and 0.0005 shows as
    // "0.00". Harmonics and Dry/Wet always show one decimal. Active reads as the bypass state, so
    // 0 shows "On".
    const Case cases[] = {
        { "Active", 1.0f, "Off" }, { "Active", 0.0f, "On" },
        { "Mode", 0.0f, "Freq Shift" }, { "Mode", 1.0f, "Ring Modulation" },
        { "RingModFreq", 500.0f, "500" }, { "RingModFreq", 12.4f, "12" }, { "RingModFreq", 5.27f, "5.3" },
        { "RingModFreq", 0.5f, "0.50" },
        { "FreqShiftFreq", -55.7f, "-56" }, { "FreqShiftFreq", -2.27f, "-2.3" }, { "FreqShiftFreq", 0.0f, "0" },
        { "FreqShiftFreq", -0.3f, "-0.30" },
        { "FreqChanOffset", 12.34f, "12.3" }, { "FreqChanOffset", 0.5f, "0.50" }, { "FreqChanOffset", 0.005f, "0.005" },
        { "FreqChanOffset", 0.0f, "0" }, { "FreqChanOffset", 0.0005f, "0.00" },
        { "Inharmonicity", -37.6f, "-38" }, { "Inharmonicity", 3.0f, "3.0" }, { "Inharmonicity", -0.5f, "-0.50" },
        { "Inharmonicity", 0.0f, "0" },
        { "Harmonic2", 42.0f, "42.0" }, { "DryWet", 100.0f, "100.0" },
        // Just below a threshold, the value shows as the bracket above would show it.
        { "RingModFreq", 0.9999f, "1.0" }, { "RingModFreq", 9.97f, "10" }, { "FreqShiftFreq", -0.9999f, "-1.0" },
        { "FreqShiftFreq", 9.96f, "10" }, { "Inharmonicity", -9.98f, "-10" }, { "FreqChanOffset", 0.9999f, "1.0" },
    };

    for (const auto& c : cases)
    {
        auto* p = tree.getParameter (juce::String ("freqProcessor") + c.suffix);
        ASSERT_NE (p, nullptr) << c.suffix;
        // The value is normalised first, so the text comes from the same 0..1 value a host would
        // hold.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 100), c.text) << c.suffix << " " << c.value;
    }

    // Every text reads back to itself, also near the thresholds.
    for (auto* id : { "freqProcessorRingModFreq", "freqProcessorFreqShiftFreq", "freqProcessorInharmonicity" })
    {
        auto* p = tree.getParameter (id);
        // The values sit just below, at and just above the 1 and 10 thresholds, where a rounded
        // text could cross into the next bracket.
        for (auto value : { 0.9999f, 1.0f, 1.0001f, 9.949f, 9.96f, 10.0f, 10.04f, -0.9999f, -9.97f })
        {
            const auto range = p->getNormalisableRange();
            // Each parameter has its own range. A value outside it, such as a negative one for a
            // range that starts above it, would be clamped, so it is skipped.
            if (value < range.start || value > range.end)
                continue;
            const auto text = p->getText (p->convertTo0to1 (value), 100);
            // Round trip: text to normalised value and back to text must give the same string.
            // Otherwise, typing a displayed value would change it.
            EXPECT_EQ (p->getText (p->getValueForText (text), 100), text) << id << " " << value;
        }
    }

    auto* shift = tree.getParameter ("freqProcessorFreqShiftFreq");
    // Parsing accepts the text with its " Hz" label still attached.
    EXPECT_NEAR (shift->convertFrom0to1 (shift->getValueForText ("-42.5 Hz")), -42.5f, 1.0e-3f);
    EXPECT_EQ (tree.getParameter ("freqProcessorRingModFreq")->getLabel(), " Hz");
    EXPECT_EQ (tree.getParameter ("freqProcessorDryWet")->getLabel(), " %");
}

TEST (FreqProcessor, InharmonicityIsSquaredAroundTheMiddle)
{
    // The cases show the mapping: normalised 0..1 goes to -1..1, squared with its sign kept about
    // 0.5. For example, 0.75 is 0.25 above the middle; doubled that is 0.5, and squared it is
    // 0.25, while 0.25 gives -0.25.
    EXPECT_FLOAT_EQ (FreqProcessor::inharmonicityFromNormalised (0.5f), 0.0f);
    EXPECT_FLOAT_EQ (FreqProcessor::inharmonicityFromNormalised (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (FreqProcessor::inharmonicityFromNormalised (0.0f), -1.0f);
    EXPECT_FLOAT_EQ (FreqProcessor::inharmonicityFromNormalised (0.75f), 0.25f);
    EXPECT_FLOAT_EQ (FreqProcessor::inharmonicityFromNormalised (0.25f), -0.25f);
}

//==============================================================================
TEST (FreqProcessor, ShifterMovesATonePutsNothingAtTheImageOrCarrier)
{
    // line is where the tone must go (1000 Hz plus the shift); image is the mirrored frequency
    // (1000 Hz minus the shift), which must stay empty.
    struct Case { float shift; double line, image; };

    for (auto c : { Case { 100.0f, 1100.0, 900.0 }, Case { -100.0f, 900.0, 1100.0 }, Case { 250.0f, 1250.0, 750.0 } })
    {
        FreqRig rig;
        rig.set ("FreqShiftFreq", c.shift);

        // A 1000 Hz sine at full amplitude; both channels get the same signal.
        auto left = sineWave (1000.0, rate, second + second / 2), right = left;
        rig.run (left, right);

        for (const auto* ch : { &left, &right })
        {
            // A level of 1.0 means the whole tone moved to the new line. The image and the input's
            // 1000 Hz line must sit at least 50 dB down, and the carrier frequency itself at least
            // 90 dB down.
            EXPECT_NEAR (lastSecondLevel (*ch, c.line), 1.0, 1.0e-3) << c.shift;
            EXPECT_LT (decibels (lastSecondLevel (*ch, c.image)), -50.0) << c.shift;
            EXPECT_LT (decibels (lastSecondLevel (*ch, std::abs (c.shift))), -90.0) << c.shift;
            EXPECT_LT (decibels (lastSecondLevel (*ch, 1000.0)), -50.0) << c.shift;
        }
    }
}

TEST (FreqProcessor, RingModulationGivesBothSidebandsAndNoCarrier)
{
    FreqRig rig;
    rig.set ("Mode", 1.0f);
    // A 1000 Hz tone times a 100 Hz carrier splits by the product identity into 900 and 1100 Hz
    // lines of half amplitude each, which the checks below expect.
    rig.set ("RingModFreq", 100.0f);

    auto left = sineWave (1000.0, rate, second + second / 2), right = left;
    rig.run (left, right);

    for (const auto* ch : { &left, &right })
    {
        EXPECT_NEAR (lastSecondLevel (*ch, 900.0), 0.5, 1.0e-3);
        EXPECT_NEAR (lastSecondLevel (*ch, 1100.0), 0.5, 1.0e-3);
        EXPECT_LT (decibels (lastSecondLevel (*ch, 100.0)), -90.0);
        EXPECT_LT (decibels (lastSecondLevel (*ch, 1000.0)), -90.0);
    }
}

TEST (FreqProcessor, HarmonicsAddShiftedCopiesWithTheirGains)
{
    // Partials at 100, 200, 300 Hz with gains 1, 0.5, 0.5: normalised by 1/2.
    FreqRig rig;
    rig.set ("FreqShiftFreq", 100.0f);
    rig.set ("Harmonic1", 50.0f);
    rig.set ("Harmonic2", 50.0f);

    auto left = sineWave (1000.0, rate, second + second / 2), right = left;
    rig.run (left, right);

    EXPECT_NEAR (lastSecondLevel (left, 1100.0), 0.5, 1.0e-3);
    EXPECT_NEAR (lastSecondLevel (left, 1200.0), 0.25, 1.0e-3);
    EXPECT_NEAR (lastSecondLevel (left, 1300.0), 0.25, 1.0e-3);
    // Harmonic3 keeps its default of 0, so no fourth partial may appear at 1400 Hz.
    EXPECT_LT (lastSecondLevel (left, 1400.0), 1.0e-4);

    // Inharmonicity +100 %: partials at 100, 400, 900 Hz.
    rig.set ("Inharmonicity", 100.0f);
    // The same rig keeps running with its state. The switch to the new inharmonicity and the
    // previous run's tail fall in the first half second, outside the measured window.
    left = sineWave (1000.0, rate, second + second / 2);
    right = left;
    rig.run (left, right);
    EXPECT_NEAR (lastSecondLevel (left, 1400.0), 0.25, 1.0e-3);
    EXPECT_NEAR (lastSecondLevel (left, 1900.0), 0.25, 1.0e-3);
}

TEST (FreqProcessor, ChannelOffsetMovesOnlyTheRightChannel)
{
    FreqRig rig;
    rig.set ("FreqShiftFreq", 100.0f);
    // The right carrier runs at the shift plus the offset, 100 + 20 = 120 Hz, so a 1000 Hz tone
    // lands at 1120 Hz on the right and 1100 Hz on the left.
    rig.set ("FreqChanOffset", 20.0f);

    auto left = sineWave (1000.0, rate, second + second / 2), right = left;
    rig.run (left, right);

    EXPECT_NEAR (lastSecondLevel (left, 1100.0), 1.0, 1.0e-3);
    EXPECT_LT (decibels (lastSecondLevel (left, 1120.0)), -60.0);
    EXPECT_NEAR (lastSecondLevel (right, 1120.0), 1.0, 1.0e-3);
    EXPECT_LT (decibels (lastSecondLevel (right, 1100.0)), -60.0);
}

TEST (FreqProcessor, WithoutOffsetIdenticalChannelsStayIdentical)
{
    for (auto mode : { 0.0f, 1.0f })
    {
        FreqRig rig;
        rig.set ("Mode", mode);
        rig.set ("FreqShiftFreq", 37.0f);
        rig.set ("Harmonic3", 30.0f);
        auto left = noise (5000, 3), right = left;
        rig.run (left, right);
        // Vector equality compares every float exactly, so any per-channel difference in rendering
        // would fail here.
        EXPECT_EQ (left, right) << mode;
    }
}

// The right carrier renders on its own, or takes the left one's numbers over while the two would
// be the same. Either way it must not hear what happens to the left one: here a connection
// moves the left carrier apart for a while (the right channel's modulation the same in both
// runs), then stays or goes; the right channel's output comes out the same to the bit.
TEST (FreqProcessor, TheRightCarrierDoesNotDependOnTheLeftOnesConnection)
{
    struct Case { const char* suffix; float mode; };
    // Each destination is paired with the mode in which it acts, so its modulation really changes
    // the carriers.
    const Case cases[] = { { "FreqShiftFreq", 0.0f }, { "RingModFreq", 1.0f }, { "Harmonic2", 0.0f },
                           { "Harmonic0", 1.0f },     { "Inharmonicity", 0.0f } };
    // The left channel's modulation differs from the right's until sample 2000. The connection
    // then lasts until sample 4000, or to the end when it stays.
    constexpr int length = 6000, apartUntil = 2000, connectedUntil = 4000;

    for (const auto& c : cases)
    {
        for (auto connectionStays : { false, true })
        {
            // Index 0 holds the right output when both channels get the same modulation; index 1
            // holds it when the left one was moved apart.
            std::array<std::vector<float>, 2> rightOutputs;

            for (auto leftApart : { false, true })
            {
                // A block of 256 places the boundaries at 2000 and 4000 inside blocks, not on
                // their edges.
                FreqRig rig (256);
                rig.set ("Mode", c.mode);
                rig.set ("FreqShiftFreq", 100.0f);
                rig.set ("RingModFreq", 200.0f);
                rig.set ("Harmonic1", 50.0f);
                rig.set ("Inharmonicity", 20.0f);

                qz::ExtendedParamWithIDModulatable* destination = nullptr;
                for (auto* d : rig.freq.getParameters().modulatable())
                    if (d->parameter->getParameterID() == juce::String ("freqProcessor") + c.suffix)
                        destination = d;
                ASSERT_NE (destination, nullptr) << c.suffix;

                auto left = noise (length, 61), right = noise (length, 62);
                rig.run (left, right, [&] (int start, int n) {
                    // Clearing the buffer marks it clear, which stands for the connection being
                    // removed.
                    if (start >= connectedUntil && ! connectionStays)
                    {
                        destination->modulationBuffer.clear();
                        return;
                    }

                    // avoidReallocating keeps the memory when the last block is shorter. Writing
                    // through getWritePointer drops the clear mark, which is what makes the
                    // destination count as connected.
                    destination->modulationBuffer.setSize (2, n, false, false, true);

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        auto* m = destination->modulationBuffer.getWritePointer (ch);

                        for (int j = 0; j < n; ++j)
                        {
                            const auto i = start + j;
                            const auto apart = leftApart && ch == 0 && i < apartUntil;
                            // Both channels share the slow 0.1 sine. Only channel 0 adds the
                            // faster 0.05 sine, and only in the runs where leftApart is set.
                            m[j] = (float) (0.1 * std::sin (0.003 * i) + (apart ? 0.05 * std::sin (0.01 * i) : 0.0));
                        }
                    }
                });

                rightOutputs[leftApart ? 1 : 0] = right;
            }

            // The right channel must match to the bit, whether the left carrier was moved apart or
            // not.
            EXPECT_EQ (rightOutputs[0], rightOutputs[1]) << c.suffix << (connectionStays ? ", connection stays" : "");
        }
    }
}

TEST (FreqProcessor, DefaultsFromAFreshStartGiveTheInPhaseFilterOutput)
{
    // A shifter at 0 Hz, or so close to it that it counts as 0, stands still at phase 0:
    // the cosine carrier is 1 and the sine carrier 0.
    for (auto shift : { 0.0f, 0.0005f })
    {
        FreqRig rig;
        rig.set ("FreqShiftFreq", shift);
        // Settling first keeps the smoothers from ramping during the run, so the output can be
        // matched against an unsmoothed reference.
        rig.settleParameters();

        const auto input = noise (3000, 11);
        auto left = input, right = input;
        rig.run (left, right);

        // A fresh transformer at the same rate is the reference. After process() runs in place, i
        // holds the in-phase filter output.
        HilbertTransformer reference;
        reference.design ((float) rate);
        auto i = input, q = input;
        reference.process (i.data(), q.data(), (int) input.size());

        // The first 256 samples fade in from the dry input; the rest of that block is mixed
        // at a fade of 1, the blocks after it are the processed signal itself.
        EXPECT_NE (left[100], i[100]);
        // A small tolerance is allowed here because mixing at a fade of 1 still goes through float
        // arithmetic.
        for (size_t n = 256; n < 512; ++n)
            ASSERT_NEAR (left[n], i[n], 1.0e-6f) << shift << " " << n;
        for (size_t n = 512; n < input.size(); ++n)
            ASSERT_EQ (left[n], i[n]) << shift << " " << n;
    }
}

TEST (FreqProcessor, SilentHarmonicsSilenceTheWetSignalInBothModes)
{
    for (auto mode : { 0.0f, 1.0f })
    {
        FreqRig rig;
        rig.set ("Mode", mode);
        // With Harmonic0 at 0 and the other harmonics at their default of 0, every partial gain is
        // zero. Dry/Wet stays at its default of 100, so from sample 256 on the output must be
        // exact zero.
        rig.set ("Harmonic0", 0.0f);
        auto left = noise (2048, 5), right = left;
        rig.run (left, right);

        for (size_t n = 256; n < left.size(); ++n)
            ASSERT_EQ (left[n], 0.0f) << mode << " " << n;
    }
}

TEST (FreqProcessor, DryWetZeroGivesTheInputBitForBit)
{
    for (auto mode : { 0.0f, 1.0f })
    {
        FreqRig rig;
        rig.set ("Mode", mode);
        rig.set ("FreqShiftFreq", 300.0f);
        // Even with a 300 Hz shift, a Dry/Wet of 0 must pass both channels through unchanged, each
        // with its own noise.
        rig.set ("DryWet", 0.0f);

        const auto input = noise (4000, 9);
        auto left = input, right = noise (4000, 10);
        const auto inputRight = right;
        rig.run (left, right);
        EXPECT_EQ (left, input);
        EXPECT_EQ (right, inputRight);
    }
}

TEST (FreqProcessor, SwitchingOffFadesLinearlyAndReachesTheDrySignal256SamplesLater)
{
    // Also when the fade spreads over several host blocks.
    for (auto blockSize : { 512, 100, 1 })
    {
        // stayingOn never switches off, so its output gives the wet value for every sample of the
        // fade.
        FreqRig rig (blockSize), stayingOn (blockSize);
        // The switch happens on a block boundary at or below sample 1200. Integer division gives
        // 1024 for blocks of 512, and 1200 for blocks of 100 and of 1.
        const auto switchAt = blockSize * (1200 / blockSize);
        const auto input = noise (switchAt + 1024, 21);

        auto left = input, right = input;
        rig.set ("FreqShiftFreq", 100.0f);
        rig.run (left, right, [&] (int start, int) { if (start == switchAt) rig.set ("Active", 0.0f); });

        auto wet = input, wetRight = input;
        stayingOn.set ("FreqShiftFreq", 100.0f);
        stayingOn.run (wet, wetRight);

        for (int n = 0; n < switchAt; ++n)
            ASSERT_EQ (left[(size_t) n], wet[(size_t) n]) << blockSize;

        // Fade values 255/256, 254/256 ... 1/256, then 0 at the 256th sample.
        for (int k = 0; k < 255; ++k)
        {
            const auto n = (size_t) (switchAt + k);
            // For k = 0 the weight is 255/256, and for k = 254 it is 1/256, matching the fade
            // values in the comment above.
            const auto e = 1.0f - (float) (k + 1) / 256.0f;
            ASSERT_NEAR (left[n], input[n] + (wet[n] - input[n]) * e, 1.0e-5f) << blockSize << " " << k;
        }

        // The last fade sample still carries 1/256 of the wet signal, so the fade does not end one
        // sample early.
        EXPECT_NE (left[(size_t) switchAt + 254], input[(size_t) switchAt + 254]) << blockSize;

        // From index switchAt + 255 on, the output must be the dry input exactly, not nearly.
        for (auto n = (size_t) switchAt + 255; n < input.size(); ++n)
            ASSERT_EQ (left[n], input[n]) << blockSize << " " << n;
    }
}

TEST (FreqProcessor, SwitchedOffTheBlockStandsStillAndFadesInFromWhereItStopped)
{
    // Off from the start: the input passes untouched, and carriers and filters do not move, so
    // switching on behaves exactly like a fresh block fading in.
    FreqRig rig, fresh;
    rig.set ("Active", 0.0f);

    for (auto* r : { &rig, &fresh })
    {
        r->set ("FreqShiftFreq", 100.0f);
        r->settleParameters();
    }

    const auto input = noise (2048, 31);
    auto left = input, right = input;
    // The processor is switched on at the start of the second block of 512.
    rig.run (left, right, [&] (int start, int) { if (start == 512) rig.set ("Active", 1.0f); });

    // fresh is fed the input from sample 512 on, so its first block lines up with the block where
    // rig switches on.
    std::vector<float> later (input.begin() + 512, input.end());
    auto freshLeft = later, freshRight = later;
    fresh.run (freshLeft, freshRight);

    for (size_t n = 0; n < 512; ++n)
        ASSERT_EQ (left[n], input[n]) << n;

    // Bit equality with a fresh start shows that carriers, filters and smoothers did not advance
    // during the 512 bypassed samples.
    for (size_t n = 0; n < later.size(); ++n)
        ASSERT_EQ (left[512 + n], freshLeft[n]) << n;

    // Past the 256-sample fade, the switched-on output must actually be processed.
    EXPECT_NE (left[512 + 300], input[512 + 300]);
}

//==============================================================================
TEST (FreqProcessor, EveryDestinationReactsToModulation)
{
    // rightOnly marks FreqChanOffset, which moves only the right carrier. Harmonic0 and DryWet
    // start at 100 by default and are pushed downward with -0.3.
    struct Case { const char* suffix; float mode; float modulation; bool rightOnly; };
    const Case cases[] = {
        { "RingModFreq", 1.0f, 0.3f, false },    { "FreqShiftFreq", 0.0f, 0.3f, false },
        { "FreqChanOffset", 0.0f, 0.3f, true },  { "Harmonic0", 0.0f, -0.3f, false },
        { "Harmonic1", 0.0f, 0.3f, false },      { "Harmonic2", 1.0f, 0.3f, false },
        { "Harmonic3", 0.0f, 0.3f, false },      { "Inharmonicity", 0.0f, 0.3f, false },
        { "DryWet", 1.0f, -0.3f, false },
    };

    // One input serves every case and both runs, so any difference comes only from the modulation.
    const auto input = noise (2048, 41);

    for (const auto& c : cases)
    {
        std::array<std::vector<float>, 2> outLeft, outRight;

        // Run 0 has no connection at all. Run 1 connects the destination from sample 1024 on.
        for (int modulated = 0; modulated < 2; ++modulated)
        {
            FreqRig rig;
            rig.set ("Mode", c.mode);
            rig.set ("FreqShiftFreq", 100.0f);
            rig.set ("RingModFreq", 200.0f);
            rig.set ("Harmonic1", 50.0f);   // so that inharmonicity has a partial to move

            qz::ExtendedParamWithIDModulatable* destination = nullptr;
            for (auto* d : rig.freq.getParameters().modulatable())
                if (d->parameter->getParameterID() == juce::String ("freqProcessor") + c.suffix)
                    destination = d;
            ASSERT_NE (destination, nullptr) << c.suffix;

            auto left = input, right = input;
            rig.run (left, right, [&] (int start, int n) {
                if (modulated == 0 || start < 1024)
                    return;
                // What a connection does: write into the buffer and take the clear mark away.
                destination->modulationBuffer.setSize (2, n, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (destination->modulationBuffer.getWritePointer (ch), c.modulation, n);
            });

            outLeft[(size_t) modulated] = left;
            outRight[(size_t) modulated] = right;
        }

        // The largest absolute sample difference between two outputs over [from, to).
        auto largestChange = [] (const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
        {
            auto d = 0.0f;
            for (auto n = from; n < to; ++n)
                d = std::max (d, std::abs (a[n] - b[n]));
            return d;
        };

        // Before sample 1024 the runs must agree to the bit, so merely owning a destination
        // changes nothing.
        EXPECT_EQ (largestChange (outLeft[0], outLeft[1], 0, 1024), 0.0f) << c.suffix;
        // The threshold of 0.05 is well above rounding noise, so it shows the modulation audibly
        // changed the output.
        EXPECT_GT (largestChange (outRight[0], outRight[1], 1024, input.size()), 0.05f) << c.suffix;

        // The offset leaves the left carrier's frequency alone; only the per-sample rendering
        // it forces may differ in the last bits.
        if (c.rightOnly)
            EXPECT_LT (largestChange (outLeft[0], outLeft[1], 1024, input.size()), 1.0e-5f) << c.suffix;
        else
            EXPECT_GT (largestChange (outLeft[0], outLeft[1], 1024, input.size()), 0.05f) << c.suffix;
    }
}

TEST (FreqProcessor, ModulatedShifterFrequencyMovesTheLine)
{
    // 100 Hz plus a modulation of 0.3 of the 1100 Hz range: 430 Hz, computed sample by sample.
    FreqRig rig;
    rig.set ("FreqShiftFreq", 100.0f);
    // The modulation buffer is written directly on the shiftFrequency member, without looking it
    // up in the matrix.
    auto& destination = rig.freq.getParameters().shiftFrequency;

    auto left = sineWave (1000.0, rate, second + second / 2), right = left;
    // The modulation covers every block from the first one, so the last second is measured with
    // the shift fully moved.
    rig.run (left, right, [&] (int, int n) {
        destination.modulationBuffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (destination.modulationBuffer.getWritePointer (ch), 0.3f, n);
    });

    // The tolerance is looser than in the unmodulated tests because the carrier frequency is
    // computed sample by sample here.
    EXPECT_NEAR (lastSecondLevel (left, 1430.0), 1.0, 2.0e-3);
    EXPECT_LT (decibels (lastSecondLevel (left, 1100.0)), -60.0);
}

TEST (FreqProcessor, ZeroModulationTakesTheSampleBySamplePathToTheSameResult)
{
    // Modulated with zeros: nothing, every destination, the carrier frequencies alone (the
    // offset that holds is then used sample by sample), the offset alone (the same for the
    // frequency).
    enum Modulated { none, all, carrierOnly, offsetOnly };

    for (auto mode : { 0.0f, 1.0f })
    {
        std::array<std::vector<float>, 4> out;

        for (auto modulated : { none, all, carrierOnly, offsetOnly })
        {
            FreqRig rig;
            rig.set ("Mode", mode);
            rig.set ("FreqShiftFreq", -60.0f);
            rig.set ("FreqChanOffset", 7.0f);
            rig.set ("Harmonic2", 40.0f);
            rig.set ("Harmonic3", 20.0f);
            rig.set ("Inharmonicity", -30.0f);
            rig.set ("DryWet", 70.0f);

            auto left = noise (3000, 51), right = noise (3000, 52);
            rig.run (left, right, [&] (int, int n) {
                for (auto* d : rig.freq.getParameters().modulatable())
                {
                    const auto id = d->parameter->getParameterID();
                    const auto isCarrier = id.endsWith ("FreqShiftFreq") || id.endsWith ("RingModFreq");

                    // Each run skips the destinations it leaves unconnected: all of them for none,
                    // the non-carriers for carrierOnly, and everything except FreqChanOffset for
                    // offsetOnly.
                    if (modulated == none || (modulated == carrierOnly && ! isCarrier)
                        || (modulated == offsetOnly && ! id.endsWith ("FreqChanOffset")))
                        continue;

                    // Zeros still count as a connection, because writing drops the clear mark, so
                    // the sample-by-sample path is taken.
                    d->modulationBuffer.setSize (2, n, false, false, true);
                    for (int ch = 0; ch < 2; ++ch)
                        juce::FloatVectorOperations::clear (d->modulationBuffer.getWritePointer (ch), n);
                }
            });

            out[(size_t) modulated] = left;
            // Left and right are joined end to end, so one loop checks both channels.
            out[(size_t) modulated].insert (out[(size_t) modulated].end(), right.begin(), right.end());
        }

        for (auto modulated : { all, carrierOnly, offsetOnly })
            for (size_t n = 0; n < out[0].size(); ++n)
                ASSERT_NEAR (out[none][n], out[(size_t) modulated][n], 1.0e-5f) << mode << " " << modulated << " " << n;
    }
}

// Under a moving carrier, an offset and harmonics that hold are taken as their one value (the
// gains handed to each carrier at once, the offset added as it is). The same settings moved by
// connections of zeros go the general way, block by block: every sample must be the same to the
// bit, in both modes, at odd block sizes, from the first block and again after a prepare.
TEST (FreqProcessor, HeldOffsetAndGainsUnderAMovingCarrierGiveWhatZeroModulationGives)
{
    struct Case { float mode; int block; float offset; };
    // Block sizes of 3, 37 and 69 leave blocks that do not divide the 3000 samples evenly. Offsets
    // of 0 and non-zero values cover both the case where the channels share a carrier value and
    // the case where they differ.
    const Case cases[] = { { 0.0f, 16, 0.0f }, { 0.0f, 37, 7.0f }, { 0.0f, 3, 19.5f }, { 0.0f, 1, 0.25f },
                           { 1.0f, 16, 7.0f }, { 1.0f, 37, 0.0f }, { 1.0f, 69, 12.0f }, { 0.0f, 256, 3.0f } };
    constexpr int length = 3000, preparedAgainAt = 1600;

    for (const auto& c : cases)
    {
        std::array<std::vector<float>, 2> outputs;

        for (auto throughZeros : { false, true })
        {
            FreqRig rig (c.block);
            rig.set ("Mode", c.mode);
            rig.set ("FreqShiftFreq", -40.0f);
            rig.set ("RingModFreq", 150.0f);
            rig.set ("FreqChanOffset", c.offset);
            rig.set ("Harmonic1", 50.0f);
            rig.set ("Harmonic3", 25.0f);

            auto left = noise (length, 71), right = noise (length, 72);
            rig.run (left, right, [&] (int start, int n) {
                // prepare() runs again at the block containing sample 1600. With blocks of 37 that
                // block starts at 1591, and with blocks of 16 it starts exactly at 1600.
                if (start <= preparedAgainAt && preparedAgainAt < start + n)
                    rig.freq.prepare (rate, 2, c.block);

                for (auto* d : rig.freq.getParameters().modulatable())
                {
                    const auto id = d->parameter->getParameterID();
                    const auto isCarrier = id.endsWith ("FreqShiftFreq") || id.endsWith ("RingModFreq");
                    // contains ("Harmonic") matches all four harmonic gains. Inharmonicity and
                    // DryWet are never connected in either run.
                    const auto heldByZeros = id.endsWith ("FreqChanOffset") || id.contains ("Harmonic");

                    // The carriers are modulated in both runs. The offset and harmonics get
                    // connections only in the throughZeros run, where those connections carry
                    // zeros.
                    if (! isCarrier && ! (throughZeros && heldByZeros))
                        continue;

                    d->modulationBuffer.setSize (2, n, false, false, true);

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        auto* m = d->modulationBuffer.getWritePointer (ch);

                        for (int j = 0; j < n; ++j)
                            m[j] = isCarrier ? (float) (0.05 * std::sin (0.002 * (start + j) + ch)) : 0.0f;
                    }
                }
            });

            outputs[throughZeros ? 1 : 0] = left;
            outputs[throughZeros ? 1 : 0].insert (outputs[throughZeros ? 1 : 0].end(), right.begin(), right.end());
        }

        // memcmp compares raw bits. Unlike float equality, it also tells -0.0 from 0.0 and does
        // not let NaN slip through.
        ASSERT_EQ (std::memcmp (outputs[0].data(), outputs[1].data(), sizeof (float) * outputs[0].size()), 0)
            << "mode " << c.mode << ", block " << c.block << ", offset " << c.offset;
    }
}

//==============================================================================
TEST (FreqProcessor, ModeSwitchTakesEffectAtTheNextBlockAndResumesTheOtherCarrier)
{
    // Ring at 100 Hz for a block, shift at 0 Hz for a block, ring again.
    FreqRig switching, ringOnly;

    for (auto* rig : { &switching, &ringOnly })
    {
        // Both rigs start identical and settled, so they can be matched sample by sample.
        rig->set ("Mode", 1.0f);
        rig->set ("RingModFreq", 100.0f);
        rig->settleParameters();
    }

    const auto input = noise (1536, 61);
    auto left = input, right = input;
    // Mode is set before every block: shift for the block at 512, ring for the others.
    switching.run (left, right, [&] (int start, int) { switching.set ("Mode", start == 512 ? 0.0f : 1.0f); });

    // The ring carrier resumes where it stopped: the third block is what a stream that stayed
    // in ring mode gives for its second block.
    std::vector<float> ringInput (input.begin(), input.begin() + 512);
    // ringInput is the first and third blocks of input, with the middle block taken out. The
    // ring-only stream therefore sees exactly what the switching rig's ring carrier saw.
    ringInput.insert (ringInput.end(), input.begin() + 1024, input.end());
    auto ringLeft = ringInput, ringRight = ringInput;
    ringOnly.run (ringLeft, ringRight);

    for (size_t n = 0; n < 512; ++n)
    {
        ASSERT_EQ (left[n], ringLeft[n]) << n;
        // The third block equals ringOnly's second block to the bit, so the ring carrier did not
        // move during the shift block.
        ASSERT_EQ (left[1024 + n], ringLeft[512 + n]) << n;
    }

    // The shift block starts at once, without a crossfade: its carrier stands at phase 0, so it
    // gives the in-phase filter output, from filters that take up where running all along
    // would have left them (after a short ring stretch, exactly there).
    HilbertTransformer reference;
    reference.design ((float) rate);
    auto i = input, q = input;
    // Only the first 1024 samples go through the reference, enough to cover the shift block at 512
    // to 1023.
    reference.process (i.data(), q.data(), 1024);

    for (size_t n = 512; n < 1024; ++n)
        ASSERT_EQ (left[n], i[n]) << n;
}

// Ring modulation does not run the shifter's filters; after a long ring stretch they start
// from the last input kept meanwhile, close to where running all along leaves them, and soon
// at the same values.
TEST (FreqProcessor, ShifterAfterALongRingStretchStartsNearlyWhereItsFiltersWouldBe)
{
    FreqRig rig;
    rig.set ("Mode", 1.0f);
    rig.set ("RingModFreq", 100.0f);
    rig.settleParameters();

    const auto input = noise (3 * second, 67);
    auto left = input, right = input;
    // 2 * second % 512 binds as (2 * second) % 512, which is 256. So switchAt is 96000 - 256 =
    // 95744, the last block boundary before two seconds.
    const auto switchAt = 2 * second - 2 * second % 512;
    // Mode is set every block: ring before switchAt, shift from it on, to the end.
    rig.run (left, right, [&] (int start, int) { rig.set ("Mode", start >= switchAt ? 0.0f : 1.0f); });

    HilbertTransformer reference;
    reference.design ((float) rate);
    auto i = input, q = input;
    reference.process (i.data(), q.data(), (int) input.size());

    // The error power relative to the reference's power, in dB. More negative means the shifter's
    // filters are closer to where running all along would have left them.
    auto levelOfDifference = [&] (int from, int to)
    {
        double difference = 0.0, signal = 0.0;

        for (int n = from; n < to; ++n)
        {
            difference += juce::square ((double) left[(size_t) n] - i[(size_t) n]);
            signal += juce::square ((double) i[(size_t) n]);
        }

        return 10.0 * std::log10 (difference / signal);
    };

    // About -60 dB over the first 10 ms, below -90 dB from 100 ms on, -170 dB after half a second.
    EXPECT_LT (levelOfDifference (switchAt, switchAt + 480), -50.0);
    // The window runs from 100 ms to 200 ms after the switch.
    EXPECT_LT (levelOfDifference (switchAt + second / 10, switchAt + second / 5), -90.0);
    EXPECT_LT (levelOfDifference (switchAt + second / 2, 3 * second), -140.0);
}

TEST (FreqProcessor, MonoProcessesOnlyTheFirstChannel)
{
    // The rig is prepared with one channel, while the buffer below has two.
    FreqRig rig (512, 1);
    rig.set ("FreqShiftFreq", 100.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    const auto input = noise (512, 71);
    buffer.copyFrom (0, 0, input.data(), 512);
    buffer.copyFrom (1, 0, input.data(), 512);
    rig.freq.process (buffer, 512);

    // Channel 0 is checked from sample 300 on, past the fade-in, where the shifted signal must
    // differ from the input.
    EXPECT_FALSE (std::equal (input.begin() + 300, input.end(), buffer.getReadPointer (0) + 300));
    // Channel 1 lies beyond the prepared channel count and must come through unchanged.
    EXPECT_TRUE (std::equal (input.begin(), input.end(), buffer.getReadPointer (1)));

    // A one-channel buffer with a stereo preparation is fine too.
    FreqRig stereo;
    juce::AudioBuffer<float> mono (1, 512);
    mono.copyFrom (0, 0, input.data(), 512);
    stereo.freq.process (mono, 512);
    // Only a finite last sample is required: a buffer with fewer channels than prepared must still
    // process without producing NaN or infinity.
    EXPECT_TRUE (std::isfinite (mono.getSample (0, 511)));
}

TEST (FreqProcessor, NeverWritesPastThePreparedSizeOrBeforePreparation)
{
    {
        ScopedTestFolders folders;
        FreqTestHost unprepared;
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        // Without a prepare() call, process() must leave the buffer as it found it. The marked
        // first sample shows any write.
        unprepared.freq.process (buffer, 64);
        EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
    }

    FreqRig rig (256);
    rig.set ("FreqShiftFreq", 100.0f);
    const auto input = noise (1024, 81);
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.copyFrom (0, 0, input.data(), 1024);
    buffer.copyFrom (1, 0, input.data(), 1024);
    // The rig was prepared for 256 samples but is handed 1024 in one call.
    rig.freq.process (buffer, 1024);

    // Samples 200 to 255, past the fade and within the prepared size, are processed and differ
    // from the input.
    EXPECT_FALSE (std::equal (input.begin() + 200, input.begin() + 256, buffer.getReadPointer (0) + 200));
    // From sample 256 on, beyond the prepared size, the buffer must hold the input untouched.
    EXPECT_TRUE (std::equal (input.begin() + 256, input.end(), buffer.getReadPointer (0) + 256));
}

TEST (FreqProcessor, ProcessingNeitherAllocatesNorLocks)
{
    FreqRig rig;
    rig.set ("FreqShiftFreq", 100.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    const auto input = noise (512, 91);

    auto& destination = rig.freq.getParameters().inharmonicity;
    // The buffer is sized before any probe exists, so this allocation is not counted.
    destination.modulationBuffer.setSize (2, 512);

    for (int modulated = 0; modulated < 2; ++modulated)
    {
        for (int mode = 0; mode < 2; ++mode)
        {
            rig.set ("Mode", (float) mode);
            buffer.copyFrom (0, 0, input.data(), 512);
            buffer.copyFrom (1, 0, input.data(), 512);

            // The loop covers both modes, once connected with a constant 0.1 and once cleared,
            // which stands for no connection.
            if (modulated == 1)
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (destination.modulationBuffer.getWritePointer (ch), 0.1f, 512);
            else
                destination.modulationBuffer.clear();

            // The probe's scope covers only the process() call. Parameter changes and buffer
            // copies happen before it and are not counted.
            ScopedRealtimeProbe probe;
            rig.freq.process (buffer, 512);
            EXPECT_EQ (probe.allocations(), 0);
            EXPECT_EQ (probe.locks(), 0);
        }
    }
}
