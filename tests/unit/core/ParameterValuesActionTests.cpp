// A step that set many parameters at once (the randomiser's draw) is undone and redone to the
// very values it left: on a skewed range a value does not always survive a trip through its
// normalised form, so putting the normalised value back is not enough.

#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"
#include "unit/support/UndoTestSupport.h"

#include "core/params/ParameterValuesAction.h"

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
    auto processor = corvel::createPluginInstance<ProductProcessor>();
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

// A parameter the step left alone keeps its value through the undo and the redo, also when a
// parameter the step changed moves it as it is set: a sequencer's sync switch writes its rates
// back when it flips, and its synced period, drawn back to the value it had, stayed at the
// written-back one after the redo.
TEST (ParameterValuesAction, AParameterTheStepLeftAloneKeepsItsValueWhenASwitchItFlippedWritesItBack)
{
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ProductProcessor>();
    auto& tree = processor->getParameterTree();
    auto* sync = tree.getParameter ("stepSequencer1SyncOrFree");
    auto* freeRate = tree.getParameter ("stepSequencer1FreeRate");
    auto* period = tree.getParameter ("stepSequencer1SyncedPeriod");
    ASSERT_TRUE (sync != nullptr && freeRate != nullptr && period != nullptr);

    auto heard = [&]
    {
        juce::String text;

        for (auto* id : { "stepSequencer1SyncOrFree", "stepSequencer1FreeRate", "stepSequencer1SyncedPeriod" })
            text << tree.getRawParameterValue (id)->load() << " ";

        return text;
    };

    freeRate->setValueNotifyingHost (freeRate->convertTo0to1 (7.3f));
    const auto beforeHeard = heard();
    const auto periodBefore = period->getValue();
    const auto before = corvel::ParameterValuesAction::capture (*processor);

    // As the randomiser draws: the switch first (it writes the rates back), then the period,
    // here back to the value it had.
    sync->setValueNotifyingHost (1.0f);
    ASSERT_NE (period->getValue(), periodBefore) << "the switch writes another period back";
    period->setValueNotifyingHost (periodBefore);
    const auto afterHeard = heard();

    juce::UndoManager undo;
    undo.perform (new corvel::ParameterValuesAction (tree, before, corvel::ParameterValuesAction::capture (*processor)));

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (heard(), beforeHeard) << "undo " << round;
        ASSERT_TRUE (undo.redo());
        EXPECT_EQ (heard(), afterHeard) << "redo " << round;
    }
}
