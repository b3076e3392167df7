#include "HostedPlugin.h"
#include "OutputChecks.h"
#include "StateEdits.h"

#include <iostream>

namespace shardex::validator
{
namespace
{
/** Automation lands where every block size has a block boundary: every 8192 samples. */
constexpr int automationInterval = 8192;
constexpr int length = 3 * automationInterval;
constexpr int randomBlockSizes = -1;

/**
    How far outputs at different block sizes may part.

    Every smoothing ramp and modulation value is worked out per sample. What a block boundary
    still changes: a stage whose control holds still over a whole block takes its per-block
    path (the blends compute w * x + (1 - w) * dry there, (x - dry) * w + dry per sample), so
    the float rounding differs, and the wave-crusher's waveset boundaries and the clippers can
    turn a rounding difference into a slightly larger one. With the bit-crusher's crush stage
    at 24 bits (its minimum) this stays within 1e-3 (measured: about 2e-4 at most).

    The crush stage quantises with a per-sample formula while its amount moves (ramp or
    modulation) and with a per-block one once it holds still, and the two differ slightly by
    design. Where a block boundary falls decides which one a stretch of samples gets, so a
    sample near a rounding edge lands one quantisation step away; at the coarsest depth a step
    is a whole unit, of which the dry/wet blends and the output level pass on a fraction
    (measured: about 0.15 at most). 0.25 is the bound there.
*/
constexpr float toleranceWithoutCrush = 1.0e-3f;
constexpr float toleranceWithCrush = 0.25f;

struct Change
{
    int parameter;
    float value;
};

class BlockSizeInvariance : public HostedPluginTest
{
protected:
    // Renders the same state, input and automation at every host block size and compares each
    // output with the first one's.
    void expectSameOutputAtEveryBlockSize (bool crushMoves, float tolerance)
    {
        juce::Random random (77);
        std::unique_ptr<juce::XmlElement> state;
        std::vector<std::vector<Change>> automation;
        const auto input = makeNoise (length, 9, 0.5f);
        juce::AudioBuffer<float> reference;

        for (auto size : { 1024, 8192, 256, 64, 16, 1, randomBlockSizes })
        {
            const auto prepared = size == randomBlockSizes ? 8192 : size;
            auto p = load (48000.0, prepared);
            ASSERT_NE (p, nullptr);
            auto parameters = pluginParameters (*p);

            if (state == nullptr)
            {
                // Made on an instance of their own: every run starts from a fresh instance.
                makeSettings (*p, parameters, crushMoves, random, state, automation);
                p = load (48000.0, prepared);
                ASSERT_NE (p, nullptr);
                parameters = pluginParameters (*p);
            }

            restoreState (*p, *state);

            juce::Random sizes (3);
            int position = 0, nextBoundary = automationInterval;

            auto nextSize = [&]
            {
                auto s = size != randomBlockSizes ? size : (sizes.nextInt (3) == 0 ? 0 : 1 + sizes.nextInt (3000));

                // Random blocks still break at the automation points.
                if (position < nextBoundary && position + s > nextBoundary)
                    s = nextBoundary - position;

                position += s;
                return s;
            };

            auto automate = [&] (int start, int)
            {
                if (start % automationInterval != 0 || start / automationInterval >= (int) automation.size())
                    return;

                for (const auto& change : automation[(size_t) (start / automationInterval)])
                    parameters[change.parameter]->setValueNotifyingHost (change.value);

                nextBoundary = start + automationInterval;
            };

            const auto output = render (*p, input, nextSize, automate);
            EXPECT_EQ (findOutputFault (output), "") << size;

            if (reference.getNumSamples() == 0)
            {
                reference = output;
                EXPECT_GT (reference.getMagnitude (0, length), 0.01f);
                continue;
            }

            const auto difference = maxDifference (reference, output);
            std::cout << GetParam().name << (crushMoves ? ", crush moving" : ", crush at 24 bits") << ", block size "
                      << size << ": largest difference from 1024-sample blocks " << difference << std::endl;
            EXPECT_LE (difference, tolerance) << "block size " << size;
        }
    }

private:
    // Settings that make every block work, connections, a shuffled order and the automation.
    static void makeSettings (juce::AudioPluginInstance& p, const juce::Array<juce::AudioProcessorParameter*>& parameters,
                              bool crushMoves, juce::Random& random, std::unique_ptr<juce::XmlElement>& state,
                              std::vector<std::vector<Change>>& automation)
    {
        auto* crush = findParameter (p, "Bitcrush Crush");

        for (auto* parameter : parameters)
            if (parameter->getName (100) != "--")
                parameter->setValueNotifyingHost (randomValue (*parameter, random));

        for (auto name : { "Bitcrush Bypass", "Wavecrush Bypass", "Freq Processor Bypass", "Input Filter Bypass",
                           "Output Filter Bypass", "Output - Wet Bypass" })
            findParameter (p, name)->setValueNotifyingHost (1.0f);

        if (! crushMoves)
            crush->setValueNotifyingHost (0.0f);

        settle (p);
        state = stateXml (p);
        ASSERT_NE (state, nullptr);
        setRandomConnections (*state, random, 8);

        if (! crushMoves)
            for (auto* connection : state->getChildByName ("MODULATIONS")->getChildByName ("matrix")->getChildIterator())
                if (connection->getStringAttribute ("destination") == "bitCrusherCrush")
                    connection->setAttribute ("destination", "wet");

        childOf (*state, "PROCESSBLOCKS").setAttribute ("item0", 2);
        childOf (*state, "PROCESSBLOCKS").setAttribute ("item2", 0);

        for (int point = 0; point < length / automationInterval; ++point)
        {
            automation.emplace_back();

            for (int k = 0; k < 6; ++k)
            {
                const auto index = random.nextInt (parameters.size());

                if (crushMoves || parameters[index] != crush)
                    automation.back().push_back ({ index, randomValue (*parameters[index], random) });
            }
        }
    }
};

TEST_P (BlockSizeInvariance, OutputDoesNotDependOnTheHostBlockSize)
{
    expectSameOutputAtEveryBlockSize (false, toleranceWithoutCrush);
}

TEST_P (BlockSizeInvariance, WithTheCrushStageMovingOutputsDifferByAtMostAQuantisationStep)
{
    expectSameOutputAtEveryBlockSize (true, toleranceWithCrush);
}

INSTANTIATE_TEST_SUITE_P (Formats, BlockSizeInvariance, ::testing::ValuesIn (allFormats()), formatName);
}
}
