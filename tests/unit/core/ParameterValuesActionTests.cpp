// A step that set many parameters at once (the randomiser's draw) is undone and redone to the
// very values it left: on a skewed range a value does not always survive a trip through its
// normalised form, so putting the normalised value back is not enough.

#include "unit/support/TestSupport.h"
#include "unit/support/UndoTestSupport.h"

#include "core/params/ParameterValuesAction.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shardex::test;

namespace
{
/** Normalised values that, set on the parameter, leave it reading a value that does not
    survive being set again: where a step that puts back what it read would drift. */
std::vector<float> driftingDraws (const juce::RangedAudioParameter& p, int wanted)
{
    std::vector<float> found;

    for (int k = 1; k < 100000 && (int) found.size() < wanted; ++k)
    {
        const auto drawn = (float) k / 100000.0f;
        const auto heard = p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (drawn)));

        if (p.convertFrom0to1 (p.convertTo0to1 (heard)) != heard)
            found.push_back (drawn);
    }

    return found;
}
}

TEST (ParameterValuesAction, UndoAndRedoBringBackTheExactValuesOnASkewedRange)
{
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto& tree = processor->getParameterTree();
    auto* frequency = tree.getParameter ("InputFilterFreq");
    auto* resonance = tree.getParameter ("InputFilterRes");
    ASSERT_NE (frequency, nullptr);
    ASSERT_NE (resonance, nullptr);
    const auto draws = driftingDraws (*frequency, 2);
    ASSERT_EQ (draws.size(), 2u) << "the range is skewed enough to drift";

    auto heard = [&] { return juce::String (tree.getRawParameterValue ("InputFilterFreq")->load(), 6) + " "
                              + juce::String (tree.getRawParameterValue ("InputFilterRes")->load(), 6); };

    frequency->setValueNotifyingHost (draws[0]);
    const auto beforeHeard = heard();
    const auto before = corvel::ParameterValuesAction::capture (*processor);
    frequency->setValueNotifyingHost (draws[1]);
    resonance->setValueNotifyingHost (0.3f);
    const auto afterHeard = heard();

    juce::UndoManager undo;
    undo.perform (new corvel::ParameterValuesAction (tree, before, corvel::ParameterValuesAction::capture (*processor)));
    EXPECT_EQ (heard(), afterHeard) << "the first perform changes nothing";

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (heard(), beforeHeard) << "undo " << round;
        ASSERT_TRUE (undo.redo());
        EXPECT_EQ (heard(), afterHeard) << "redo " << round;
    }
}

TEST (ParameterValuesAction, ARateWrittenBackByASyncSwitchEndsWhereTheStepLeftItThoughTheStepKeptIt)
{
    // A draw that switches a sequencer to sync and keeps its synced period: the switch writes a
    // period matching the free rate back, and the draw then puts the old period back. Redone,
    // the switch writes that period again, and the period must still end where the draw left it.
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto& tree = processor->getParameterTree();
    auto* sync = tree.getParameter ("stepSequencer1SyncOrFree");
    auto* freeRate = tree.getParameter ("stepSequencer1FreeRate");
    auto* period = tree.getParameter ("stepSequencer1SyncedPeriod");
    ASSERT_NE (sync, nullptr);
    ASSERT_NE (freeRate, nullptr);
    ASSERT_NE (period, nullptr);

    auto heard = [&] (const char* id) { return tree.getRawParameterValue (id)->load(); };

    sync->setValueNotifyingHost (0.0f);
    freeRate->setValueNotifyingHost (freeRate->convertTo0to1 (9.0f));
    const auto keptPeriod = period->getValue();
    const auto before = corvel::ParameterValuesAction::capture (*processor);

    sync->setValueNotifyingHost (1.0f);
    ASSERT_NE (period->getValue(), keptPeriod) << "the switch writes another period back";
    period->setValueNotifyingHost (keptPeriod);
    const auto afterPeriod = heard ("stepSequencer1SyncedPeriod");
    const auto afterFreeRate = heard ("stepSequencer1FreeRate");

    juce::UndoManager undo;
    undo.perform (new corvel::ParameterValuesAction (tree, before, corvel::ParameterValuesAction::capture (*processor)));

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (heard ("stepSequencer1SyncOrFree"), 0.0f) << "undo " << round;
        EXPECT_EQ (heard ("stepSequencer1FreeRate"), 9.0f) << "undo " << round;
        ASSERT_TRUE (undo.redo());
        EXPECT_EQ (heard ("stepSequencer1SyncOrFree"), 1.0f) << "redo " << round;
        EXPECT_EQ (heard ("stepSequencer1SyncedPeriod"), afterPeriod) << "redo " << round;
        EXPECT_EQ (heard ("stepSequencer1FreeRate"), afterFreeRate) << "redo " << round;
    }
}
