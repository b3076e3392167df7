/*
 * Tests for corvel::ParamsRandomizer on a StubProcessor. Each test adds float parameters through
 * ParamsUtils, then gives the tree its state with completeTree, and only then builds the
 * randomiser, seeded or not. It then checks what randomizeAll writes into the parameters, or what
 * getNormalisedParamValue returns. Parameters, tree state and randomiser must be made in that
 * order.
 */
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsRandomizer.h"
#include "core/params/ParamsUtils.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The tree's state can only be made once every parameter exists; without one, the tree's
    timer would write parameter values into nothing. */
void completeTree (StubProcessor& p) { p.tree.state = juce::ValueTree ("Stub"); }
}

//==============================================================================
TEST (Randomiser, DrawsWithinSubRangesAndFromTheWholeRangeOtherwise)
{
    StubProcessor processor;
    auto* narrow = qz::ParamsUtils::createAndAddFloatParam (processor.tree, "narrow", "Narrow", { 0.0f, 1.0f }, "", 3, 0.0f, false, true, false, 1);
    auto* wide = qz::ParamsUtils::createAndAddFloatParam (processor.tree, "wide", "Wide", { 0.0f, 1.0f }, "", 3, 0.0f, false, true, false, 1);
    completeTree (processor);
    // Seeded, so the 2000 draws below are the same on every run, and the bounds checks cannot pass
    // or fail by chance.
    corvel::ParamsRandomizer randomiser (processor, processor.tree, 7);
    randomiser.setParamRange ("narrow", 0.25f, 0.5f);

    // Lows start at 1 and highs at 0, so the first draw replaces all four.
    float narrowLow = 1.0f, narrowHigh = 0.0f, wideLow = 1.0f, wideHigh = 0.0f;

    // With 2000 draws the extremes should come within 0.01 of each limit. The checks below prove
    // both that the sub-range holds and that it is actually reached, not just a narrower band
    // inside it.
    for (int i = 0; i < 2000; ++i)
    {
        randomiser.randomizeAll();
        narrowLow = juce::jmin (narrowLow, narrow->getValue());
        narrowHigh = juce::jmax (narrowHigh, narrow->getValue());
        wideLow = juce::jmin (wideLow, wide->getValue());
        wideHigh = juce::jmax (wideHigh, wide->getValue());
    }

    EXPECT_GE (narrowLow, 0.25f);
    EXPECT_LT (narrowHigh, 0.5f);
    EXPECT_LT (narrowLow, 0.26f);
    EXPECT_GT (narrowHigh, 0.49f);
    EXPECT_LT (wideLow, 0.01f);
    EXPECT_GT (wideHigh, 0.99f);
    // Strictly below 1, so the drawn range includes its low end and excludes its top.
    EXPECT_LT (wideHigh, 1.0f);
}

TEST (Randomiser, SeededDrawsRepeatAndUnseededInstancesDiffer)
{
    auto draw = [] (std::optional<juce::int64> seed)
    {
        StubProcessor processor;
        auto* p = qz::ParamsUtils::createAndAddFloatParam (processor.tree, "x", "X", { 0.0f, 1.0f }, "", 3, 0.0f, false, true, false, 1);
        completeTree (processor);
        auto randomiser = seed ? std::make_unique<corvel::ParamsRandomizer> (processor, processor.tree, *seed)
                               : std::make_unique<corvel::ParamsRandomizer> (processor, processor.tree);
        juce::Array<float> values;
        for (int i = 0; i < 8; ++i)
        {
            randomiser->randomizeAll();
            values.add (p->getValue());
        }
        return values;
    };

    EXPECT_EQ (draw (3), draw (3));
    EXPECT_NE (draw (3), draw (4));
    // Two unseeded instances must not produce the same eight values.
    EXPECT_NE (draw ({}), draw ({}));
}

TEST (Randomiser, ExclusionsMatchExactlyAndMetaParametersGoFirst)
{
    StubProcessor processor;
    using qz::ParamsUtils::createAndAddFloatParam;
    createAndAddFloatParam (processor.tree, "level", "Level", { 0.0f, 1.0f }, "", 3, 0.0f, false, true, false, 1);
    createAndAddFloatParam (processor.tree, "gain", "Gain", { 0.0f, 1.0f }, "", 3, 0.0f, false, true, false, 1);
    createAndAddFloatParam (processor.tree, "macro", "Macro", { 0.0f, 1.0f }, "", 3, 0.0f, true, true, false, 1);
    completeTree (processor);
    corvel::ParamsRandomizer randomiser (processor, processor.tree, 11);
    randomiser.getExcludedIds().add ("gain");
    // "LEVEL" differs from "level" only in case, and level is still expected to change, so
    // exclusions match ids exactly.
    randomiser.getExcludedIds().add ("LEVEL");

    struct Order : juce::AudioProcessorListener
    {
        juce::Array<int> indices;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } order;

    processor.addListener (&order);
    randomiser.randomizeAll();
    processor.removeListener (&order);

    // Indices follow creation order: level 0, gain 1, macro 2. The parameter created with true in
    // the eighth argument comes first.
    EXPECT_EQ (order.indices, juce::Array<int> ({ 2, 0 })); // macro first, then level; gain untouched
    EXPECT_EQ (processor.tree.getParameter ("gain")->getValue(), 0.0f);
}

TEST (Randomiser, NormalisedLimitsGoThroughTheParametersOwnRange)
{
    StubProcessor processor;
    qz::ParamsUtils::createAndAddFloatParam (processor.tree, "freq", "Freq", { 20.0f, 20000.0f, 0.0f, 0.25f }, "", 1, 1000.0f, false, true, false, 1);
    completeTree (processor);
    corvel::ParamsRandomizer randomiser (processor, processor.tree, 1);

    EXPECT_FLOAT_EQ (randomiser.getNormalisedParamValue ("freq", 20000.0f), 1.0f);
    // Worked example: (1000 − 20) / (20000 − 20) ≈ 0.0490. Raised to the skew 0.25, that gives
    // about 0.4706.
    EXPECT_NEAR (randomiser.getNormalisedParamValue ("freq", 1000.0f), std::pow (980.0f / 19980.0f, 0.25f), 1.0e-5f);
    // A value above the range maps to 1, not beyond it.
    EXPECT_FLOAT_EQ (randomiser.getNormalisedParamValue ("freq", 1.0e6f), 1.0f);
    // An unknown id gives 0 rather than failing.
    EXPECT_FLOAT_EQ (randomiser.getNormalisedParamValue ("noSuchParameter", 3.0f), 0.0f);
}
