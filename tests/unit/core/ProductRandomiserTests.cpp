/*
 * Tests the product's randomiser set-up, first on a stub processor carrying the product's IDs and
 * similar ranges, then on the real processor. ConfiguredRandomiser builds a tick, the stub, a
 * seeded randomiser and the exclusion rule that configureRandomiser returns. The tests expect that
 * rule to keep the randomiser's excluded list as the fixed list plus the group of each
 * switched-off module. Switch changes made off the message thread must reach that list only on the
 * message thread, or when a randomisation runs. Type and waveform draws must stay inside narrower
 * sub-ranges without skipping any value in them.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsUtils.h"
#include "engine/RandomiserConfiguration.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
/** The tree's state can only be made once every parameter exists; without one, the tree's
    timer would write parameter values into nothing. */
void completeTree (StubProcessor& p) { p.tree.state = juce::ValueTree ("Stub"); }

// Entry 0 is the module's switch and the rest are its group; the loops at 464 and 596 start at 1
// to take only the group.
const juce::StringArray frequencyProcessorIds { "freqProcessorActive", "freqProcessorMode", "freqProcessorRingModFreq",
                                                "freqProcessorFreqShiftFreq", "freqProcessorFreqChanOffset",
                                                "freqProcessorHarmonic0", "freqProcessorHarmonic1", "freqProcessorHarmonic2",
                                                "freqProcessorHarmonic3", "freqProcessorInharmonicity", "freqProcessorDryWet" };

// Compared with EXPECT_EQ on StringArray, which checks order as well as content, so the
// randomiser's list must hold these IDs in exactly this order.
const juce::StringArray fixedExclusions { "wet", "dry", "bypassDrySignal", "bypassWetSignal", "LegacyEnvMode",
                                          "InputFilterActive", "OutputFilterActive", "waveCrusherActive",
                                          "bitCrusherActive", "freqProcessorActive",
                                          "lfo0SyncOrFree", "lfo1SyncOrFree", "lfo2SyncOrFree",
                                          // the host's latency would jump with it; the state marker is no setting
                                          "waveCrusherLatencyOption", "internalParam" };

/** A parameter tree with the product's IDs, ranges as the modules make them. */
struct ProductLikeProcessor : StubProcessor
{
    ProductLikeProcessor()
    {
        using namespace qz::ParamsUtils;
        auto addFloat = [this] (const juce::String& id, float lo, float hi, float def, bool meta = false)
        { createAndAddFloatParam (tree, id, id, { lo, hi }, "", 2, def, meta, true, false, 1); };
        auto addBool = [this] (const juce::String& id, bool def)
        { createAndAddBoolParam (tree, id, id, def, "off", "on", false, true, 1); };

        addFloat ("dry", -48.0f, 18.0f, -6.0f);
        addFloat ("wet", -48.0f, 18.0f, -6.0f);
        addBool ("bypassDrySignal", false);
        addBool ("bypassWetSignal", false);
        addBool ("LegacyEnvMode", false);

        for (auto& id : RandomiserExclusionRule::enableParameterIds())
            addBool (id, true);

        for (auto* prefix : { "InputFilter", "OutputFilter" })
        {
            // The full range is 0 to 15, while the tests expect draws only from 0 to 3; the
            // narrowing must come from the randomiser set-up, not from this range.
            createAndAddIntParam (tree, juce::String (prefix) + "Type", "Type", 0, 15, 1, 0, {}, "", false, true, 1);
            addFloat (juce::String (prefix) + "Freq", 20.0f, 20000.0f, 1000.0f);
            addFloat (juce::String (prefix) + "Res", 0.0f, 1.0f, 0.2f);
        }

        for (auto* id : { "waveCrusherMorph", "waveCrusherSync", "waveCrusherPulseWidth", "waveCrusherDryWet",
                          "waveCrusherLatencyOption", "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet" })
            addFloat (id, 0.0f, 100.0f, 50.0f);

        // Only index 2, freqProcessorRingModFreq, is created with the meta flag set.
        for (int i = 1; i < frequencyProcessorIds.size(); ++i)
            addFloat (frequencyProcessorIds[i], 0.0f, 100.0f, 50.0f, i == 2);

        addFloat ("internalParam", 0.0f, 100.0f, 0.0f);

        for (int i = 0; i < 3; ++i)
        {
            addBool ("lfo" + juce::String (i) + "SyncOrFree", false);
            // The range is 0 to 16, yet the draws checked at 543 must stay within 0 to 5.
            createAndAddIntParam (tree, "lfo" + juce::String (i) + "Waveform", "Waveform", 0, 16, 1, 0, {}, "", false, true, 1);
        }

        // Last step of the constructor, run only once every parameter above has been added.
        completeTree (*this);
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *tree.getParameter (id); }
    // The denormalised value, so the int parameters read back as their type or shape number, e.g.
    // 3 rather than 0.2.
    float real (const juce::String& id) { return tree.getRawParameterValue (id)->load(); }

    /** Every parameter's normalised value by ID. */
    juce::StringPairArray snapshot()
    {
        juce::StringPairArray values;
        // Seven decimals, so two snapshots compared entry by entry show any change to a
        // parameter's normalised value.
        for (auto* p : getParameters())
            values.set (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID(), juce::String (p->getValue(), 7));
        return values;
    }
};

/** The product's set-up on a product-like tree, with a fixed seed. */
struct ConfiguredRandomiser
{
    // Members are built in declaration order (tick, processor, randomiser), so processor and its
    // tree exist before the randomiser is given them; the fixed seed 42 makes the 300 draws below
    // repeat exactly.
    explicit ConfiguredRandomiser (juce::int64 seed = 42) : randomiser (processor, processor.tree, seed)
    {
        // The rule is kept for the life of this object; the tests expect the excluded list to
        // follow the switches while it exists.
        rule = configureRandomiser (randomiser, processor.tree, frequencyProcessorIds, tick);
    }

    corvel::InstanceTick tick { corvel::InstanceTick::processorRestIntervalMs };
    ProductLikeProcessor processor;
    corvel::ParamsRandomizer randomiser;
    std::unique_ptr<RandomiserExclusionRule> rule;
};

// Only two groups are known; any other name gives the input filter's group.
juce::StringArray groupOf (const char* module)
{
    if (juce::String (module) == "bitCrusher")
        return { "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet" };
    return { "InputFilterType", "InputFilterFreq", "InputFilterRes" };
}
}

//==============================================================================
TEST (ProductRandomiser, NewInstanceExcludesTheFixedListAndKeepsItsSubRanges)
{
    ConfiguredRandomiser r;
    auto& p = r.processor;
    EXPECT_EQ (r.randomiser.getExcludedIds(), fixedExclusions);

    // Both are moved off their defaults, so an unchanged value after randomising shows exclusion,
    // not a draw that happened to land on the default.
    p.param ("dry").setValueNotifyingHost (0.3f);
    p.param ("LegacyEnvMode").setValueNotifyingHost (1.0f);
    const auto before = p.snapshot();
    // Sized to the sub-ranges (4 filter types, 6 shapes); the range assertions run before
    // indexing, so a value out of range fails first instead of writing past the array.
    bool lfoShapesSeen[6] = {}, filterTypesSeen[4] = {};

    for (int i = 0; i < 300; ++i)
    {
        r.randomiser.randomizeAll();
        auto now = p.snapshot();

        for (auto& id : fixedExclusions)
            ASSERT_EQ (now[id], before[id]) << id;

        for (auto* id : { "InputFilterType", "OutputFilterType" })
        {
            const auto type = (int) p.real (id);
            ASSERT_TRUE (type >= 0 && type <= 3) << id << " " << type;
            filterTypesSeen[type] = true;
        }

        for (auto* id : { "lfo0Waveform", "lfo1Waveform", "lfo2Waveform" })
        {
            const auto shape = (int) p.real (id);
            ASSERT_TRUE (shape >= 0 && shape <= 5) << id << " " << shape;
            lfoShapesSeen[shape] = true;
        }
    }

    // The sub-ranges narrow the draw without losing any value inside them.
    for (auto seen : filterTypesSeen) EXPECT_TRUE (seen);
    for (auto seen : lfoShapesSeen) EXPECT_TRUE (seen);
    // A parameter that is not excluded must change, which shows that the draws above actually ran.
    EXPECT_NE (p.snapshot()["bitCrusherDrive"], before["bitCrusherDrive"]);
}

TEST (ProductRandomiser, ASwitchedOffModuleLeavesTheDrawUntilSwitchedOn)
{
    ConfiguredRandomiser r;
    auto& p = r.processor;
    auto& excluded = r.randomiser.getExcludedIds();

    // Switching the module off appends its four IDs after the fixed list, in groupOf's order.
    p.param ("bitCrusherActive").setValueNotifyingHost (0.0f);
    auto expected = fixedExclusions;
    expected.addArray (groupOf ("bitCrusher"));
    EXPECT_EQ (excluded, expected);

    const auto before = p.snapshot();
    r.randomiser.randomizeAll();
    for (auto& id : groupOf ("bitCrusher"))
        EXPECT_EQ (p.snapshot()[id], before[id]) << id;

    p.param ("InputFilterActive").setValueNotifyingHost (0.0f);
    expected.addArray (groupOf ("InputFilter"));
    EXPECT_EQ (excluded, expected);
    // Only the input filter's group joined; the output filter's type is still drawn.
    EXPECT_FALSE (excluded.contains ("OutputFilterType"));

    // Other parameters leave the list alone, and so does an unchanged switch.
    p.param ("dry").setValueNotifyingHost (0.9f);
    // A bool parameter reads 0.2 as off, so the switch stays off; the unchanged state must neither
    // add the group a second time nor remove it.
    p.param ("InputFilterActive").setValueNotifyingHost (0.2f);
    EXPECT_EQ (excluded, expected);

    // A group added twice by another path goes entirely.
    excluded.addArray (groupOf ("bitCrusher"));
    p.param ("bitCrusherActive").setValueNotifyingHost (1.0f);
    for (auto& id : groupOf ("bitCrusher"))
        EXPECT_FALSE (excluded.contains (id)) << id;

    p.param ("InputFilterActive").setValueNotifyingHost (1.0f);
    EXPECT_EQ (excluded, fixedExclusions);
}

TEST (ProductRandomiser, TheFrequencyProcessorGroupIsItsParametersWithoutItsSwitch)
{
    ConfiguredRandomiser r;
    // The switch itself is already in the fixed list, so only entries 1 to 10 are expected to be
    // added.
    r.processor.param ("freqProcessorActive").setValueNotifyingHost (0.0f);

    auto expected = fixedExclusions;
    for (int i = 1; i < frequencyProcessorIds.size(); ++i)
        expected.add (frequencyProcessorIds[i]);

    EXPECT_EQ (r.randomiser.getExcludedIds(), expected);
}

TEST (ProductRandomiser, HostAutomationOffTheMessageThreadIsAppliedOnIt)
{
    ConfiguredRandomiser r;
    auto& p = r.processor;

    std::thread audio ([&] { p.param ("bitCrusherActive").setValueNotifyingHost (0.0f); });
    audio.join();
    // Checked right after the join with no messages pumped, so any edit made from the other thread
    // would show up here.
    EXPECT_EQ (r.randomiser.getExcludedIds(), fixedExclusions); // not edited from the other thread

    // A randomisation right away already sees the switch.
    const auto before = p.snapshot();
    // No messages are pumped first; this draw must still leave the group alone, so the switch is
    // expected to be applied before drawing.
    r.randomiser.randomizeAll();
    for (auto& id : groupOf ("bitCrusher"))
        EXPECT_EQ (p.snapshot()[id], before[id]) << id;

    // And without one, the message thread catches up by itself.
    std::thread again ([&] { p.param ("bitCrusherActive").setValueNotifyingHost (1.0f); });
    again.join();
    // Waits for the message thread to process the change on its own, here the switch back on,
    // which empties the group from the list.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return r.randomiser.getExcludedIds() == fixedExclusions; }));
}

TEST (ProductRandomiser, TheProductsOwnParametersKeepTheirSwitchesAndSubRanges)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();
    auto& tree = p->getParameterTree();
    corvel::ParamsRandomizer randomiser (*p, tree, 5);
    // Uses the real module's ID list and the processor's own tick instead of the stub's.
    auto rule = configureRandomiser (randomiser, tree, p->getFreqProcessor().getParameterIDs(), p->getTick());
    EXPECT_EQ (randomiser.getExcludedIds(), fixedExclusions);

    tree.getParameter ("bitCrusherActive")->setValueNotifyingHost (0.0f);
    auto value = [&] (const juce::String& id) { return tree.getRawParameterValue (id)->load(); };
    juce::StringArray kept (fixedExclusions);
    kept.addArray (groupOf ("bitCrusher"));
    juce::Array<float> before;
    // IDs that the real tree lacks are skipped here and in the loop below alike, so the two arrays
    // line up by position.
    for (auto& id : kept)
        if (tree.getParameter (id) != nullptr)
            before.add (value (id));

    for (int i = 0; i < 100; ++i)
    {
        randomiser.randomizeAll();

        juce::Array<float> now;
        for (auto& id : kept)
            if (tree.getParameter (id) != nullptr)
                now.add (value (id));
        ASSERT_EQ (now, before);

        // Real ranges, raw values: filter types must stay at or below 3, waveforms at or below 5.
        for (auto* id : { "InputFilterType", "OutputFilterType" })
            ASSERT_LE (value (id), 3.0f) << id;
        for (auto* id : { "lfo0Waveform", "lfo1Waveform", "lfo2Waveform" })
            ASSERT_LE (value (id), 5.0f) << id;
    }
}
