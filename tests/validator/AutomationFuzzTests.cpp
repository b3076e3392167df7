#include "HostedPlugin.h"
#include "OutputChecks.h"
#include "StateEdits.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

namespace shardex::validator
{
namespace
{
constexpr int randomBlockSizes = -1;
constexpr int changeInterval = 32;

/** Host block sizes: a fixed size, or random ones from 0 to the prepared size, with 0 and
    tiny blocks drawn often. */
std::function<int()> blockSizes (int size, int prepared, juce::Random& random)
{
    if (size != randomBlockSizes)
        return [size] { return size; };

    return [&random, prepared]
    {
        switch (random.nextInt (4))
        {
            case 0: return 0;
            case 1: return random.nextInt (8);
            case 2: return random.nextInt (300);
            default: return random.nextInt (prepared + 1);
        }
    };
}

/** Every common rate a host may run the plug-in at: it accepts any. */
const std::vector<double>& acceptedRates()
{
    static const std::vector<double> rates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                                             176400.0, 192000.0, 352800.0, 384000.0 };
    return rates;
}

/**
    The matrix of sample rates and host block sizes. Every rate meets every size but 1, which
    costs a host call a sample: single samples run at two rates only. Each case renders about a
    quarter of a second at 48 kHz worth of samples (fewer seconds at high rates, more at low).
*/
struct FuzzCase
{
    double rate;
    int blockSize;
};

std::vector<FuzzCase> fuzzCases()
{
    std::vector<FuzzCase> cases;

    for (auto rate : acceptedRates())
        for (auto size : { 1, 16, 64, 256, 1024, 8192, randomBlockSizes })
            if (size != 1 || rate == 44100.0 || rate == 192000.0)
                cases.push_back ({ rate, size });

    return cases;
}

using AutomationFuzz = HostedPluginTest;

// Random parameter changes every 32 samples over random connections and process orders, at
// every rate and block size: the output stays finite, normal and under the limiter's ceiling,
// and the plug-in's processBlock neither allocates nor locks.
TEST_P (AutomationFuzz, RandomAutomationAtEveryRateAndBlockSize)
{
    const auto started = std::chrono::steady_clock::now();
    auto p = load();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (findPluginCode()) << "the plug-in library has no symbol table: processBlock cannot be told apart";

    const auto parameters = pluginParameters (*p);
    const auto defaultState = stateXml (*p);
    ASSERT_NE (defaultState, nullptr);
    RealtimeCounts total;
    int seed = 100;

    for (const auto& c : fuzzCases())
    {
        juce::Random random (++seed);
        const auto label = "rate " + std::to_string ((int) c.rate) + ", block size "
                           + (c.blockSize == randomBlockSizes ? std::string ("random") : std::to_string (c.blockSize))
                           + ", seed " + std::to_string (seed);

        // Connections and order only the state reaches.
        auto state = std::make_unique<juce::XmlElement> (*defaultState);
        setRandomConnections (*state, random, 8);
        auto& order = childOf (*state, "PROCESSBLOCKS");
        juce::Array<int> ids { 0, 1, 2 };
        for (int i = 2; i > 0; --i)
            ids.swap (i, random.nextInt (i + 1));
        for (int i = 0; i < 3; ++i)
            order.setAttribute ("item" + juce::String (i), ids[i]);

        const auto prepared = c.blockSize == randomBlockSizes ? 4096 : c.blockSize;
        p->releaseResources();
        p->setRateAndBufferSizeDetails (c.rate, prepared);
        p->prepareToPlay (c.rate, prepared);

        restoreState (*p, *state);
        settle (*p, 3, juce::jmin (64, prepared));

        const auto length = c.blockSize == 1 ? 6000 : 12000;
        const auto input = makeNoise (length, seed, 0.5f);
        juce::Random sizes (seed);
        RealtimeCounts counts;
        forgetProcessBlockEvents();

        // The host can only hand changes over with a block: each 32-sample slot a block
        // starts or covers brings its changes to that block.
        auto automate = [&] (int start, int blockLength)
        {
            for (int slot = (start + changeInterval - 1) / changeInterval * changeInterval;
                 slot < start + juce::jmax (1, blockLength); slot += changeInterval)
                for (int k = 0; k < 3; ++k)
                {
                    auto* parameter = parameters[random.nextInt (parameters.size())];
                    parameter->setValueNotifyingHost (randomValue (*parameter, random));
                }
        };

        const auto output = render (*p, input, blockSizes (c.blockSize, prepared, sizes), automate, &counts);
        total += counts;

        EXPECT_EQ (findOutputFault (output), "") << label;
        EXPECT_EQ (counts.insideProcessBlockAllocations, 0) << label << "\n" << describeFirstProcessBlockEvents();
        EXPECT_EQ (counts.insideProcessBlockLocks, 0) << label << "\n" << describeFirstProcessBlockEvents();
        EXPECT_EQ (counts.insideParameterListenerAllocations, 0) << label << "\n" << describeFirstProcessBlockEvents();

        if (HasFailure())
            break;
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::cout << GetParam().name << ": " << fuzzCases().size() << " cases in " << seconds << " s; outside processBlock: "
              << total.pluginWrapperAllocations << " allocations and " << total.pluginWrapperLocks
              << " locks in the plug-in's JUCE wrapper, " << total.hostOnlyAllocations << " allocations and "
              << total.hostOnlyLocks << " locks in JUCE's host classes" << std::endl;
}

// The wave-crusher's low-pass transforms whole wavesets: a 21 Hz sine makes them as long as
// they get (50 ms, 19200 samples at 384 kHz). At every rate, processBlock neither allocates
// nor locks for them.
TEST_P (AutomationFuzz, LongWavesetsAllocateNothingAtEveryRate)
{
    for (auto rate : acceptedRates())
    {
        const auto label = "rate " + std::to_string ((int) rate);
        auto p = load (rate, 512);
        ASSERT_NE (p, nullptr);

        // Sync and Pulse Width make every waveset go through the low-pass.
        for (const auto& [name, value] : { std::pair<const char*, float> { "Wavecrush Bypass", 1.0f },
                                           { "Wavecrush Sync", 0.5f }, { "Wavecrush Pulse Width", 0.3f },
                                           { "Wavecrush Morph", 0.6f } })
        {
            auto* parameter = findParameter (*p, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }

        settle (*p);

        // Three and a half periods: the first waveset starts at the first rising crossing.
        const auto length = (int) (rate * 3.5 / 21.0);
        juce::AudioBuffer<float> input (2, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                input.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 21.0 * i / rate));

        RealtimeCounts counts;
        forgetProcessBlockEvents();
        const auto output = render (*p, input, [] { return 512; }, {}, &counts);

        EXPECT_EQ (findOutputFault (output), "") << label;
        EXPECT_EQ (counts.insideProcessBlockAllocations, 0) << label << "\n" << describeFirstProcessBlockEvents();
        EXPECT_EQ (counts.insideProcessBlockLocks, 0) << label << "\n" << describeFirstProcessBlockEvents();

        if (HasFailure())
            break;
    }
}

// Host automation of the step sequencers' step levels and switches, in mono and in stereo,
// every block: the plug-in's parameter listeners take it on the processing thread without
// allocating. The values are set from a thread of their own, as a host's automation would be:
// set from the message thread, JUCE's VST3 host hands them to the edit controller there and
// then, and the processing thread never sees them change.
TEST_P (AutomationFuzz, StepAutomationAllocatesNothing)
{
    auto p = load (48000.0, 256);
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (findPluginCode());
    ASSERT_GT (numParameterListenersFound(), 0) << "no parameter listener found in the plug-in's symbol table";

    std::vector<juce::AudioProcessorParameter*> steps;

    for (auto* parameter : pluginParameters (*p))
    {
        const auto name = parameter->getName (100);

        if (name.startsWith ("SEQ ") && (name.contains ("Step Gain") || name.contains ("Step Active")))
            steps.push_back (parameter);
    }

    ASSERT_EQ (steps.size(), (size_t) 2 * 64);

    for (auto stereo : { 0.0f, 1.0f })
    {
        auto* mode = findParameter (*p, "SEQ 2 - Stereo Mode");
        ASSERT_NE (mode, nullptr);
        mode->setValueNotifyingHost (stereo);
        settle (*p);

        juce::Random random (3);
        RealtimeCounts counts;
        forgetProcessBlockEvents();
        render (*p, makeNoise (256 * 40, 5), [] { return 256; },
                [&] (int, int)
                {
                    std::thread automation ([&]
                    {
                        for (int k = 0; k < 8; ++k)
                            steps[(size_t) random.nextInt ((int) steps.size())]->setValueNotifyingHost (random.nextFloat());
                    });
                    automation.join();
                },
                &counts);

        EXPECT_EQ (counts.insideParameterListenerAllocations, 0) << (stereo > 0.5f ? "stereo" : "mono") << "\n"
                                                                 << describeFirstProcessBlockEvents();
        EXPECT_EQ (counts.insideProcessBlockAllocations, 0) << describeFirstProcessBlockEvents();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, AutomationFuzz, ::testing::ValuesIn (allFormats()), formatName);
}
}
