// The free/sync switch of every LFO and step sequencer clicked either way, then undone, redone
// and left and come back to with A/B: each brings back exactly the values of before or after
// the click, the rate the source runs at included. The switch keeps the speed (writes its
// rates back) only when it changes alone; an undo, a redo or an A/B switch puts the rates back
// with it, whatever order they come back in and whenever the parameter tree writes its values
// out into the undo history.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/UndoTestSupport.h"

#include "core/presets/ABStateSlots.h"
#include "modulation_ui/RateControls.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shardex::test;

namespace
{
struct SwitchedSource
{
    juce::String prefix;
    std::function<qz::RateParameters& (ShardexProcessor&)> parameters;
    std::function<const qz::SyncedRate& (ShardexProcessor&, int channel)> rate;
};

std::vector<SwitchedSource> everySource()
{
    std::vector<SwitchedSource> sources;

    for (int i = 0; i < ShardexProcessor::numLfos; ++i)
        sources.push_back ({ "lfo" + juce::String (i),
                             [i] (ShardexProcessor& p) -> qz::RateParameters& { return p.getLfo (i); },
                             [i] (ShardexProcessor& p, int c) -> const qz::SyncedRate& { return p.getLfo (i).getRate (c); } });

    for (int i = 0; i < 2; ++i)
        sources.push_back ({ "stepSequencer" + juce::String (i),
                             [i] (ShardexProcessor& p) -> qz::RateParameters& { return p.getStepSequencer (i); },
                             [i] (ShardexProcessor& p, int c) -> const qz::SyncedRate& { return p.getStepSequencer (i).getRate (c); } });

    return sources;
}

/** When the tree writes the values out into the history after the click: not before the
    undo, at once, or only once the next step's transaction is open. */
enum class WriteOut
{
    none,
    atOnce,
    withTheNextStep
};

struct SwitchRig
{
    SwitchRig (const SwitchedSource& s) : source (s)
    {
        rig.processor->prepareToPlay (48000.0, 512);
    }

    ShardexProcessor& p() const { return *rig.processor; }

    /** Every parameter (the hidden state-change one only tells the host) and the rate each
        channel of the source runs at. */
    juce::StringPairArray describe() const
    {
        auto all = parameterValues (p());
        all.remove (corvel::PluginProcessor::internalParamId);

        for (int c = 0; c < 2; ++c)
        {
            const auto& rate = source.rate (p(), c);
            all.set ("running " + juce::String (c),
                     rate.isSynced() ? "sync " + juce::String (rate.getNumerator()) + "/" + juce::String (rate.getDenominator())
                                     : "free " + juce::String (rate.getRateHz(), 5));
        }

        return all;
    }

    void set (const juce::String& suffix, float value) const { rig.setReal (source.prefix + suffix, value); }

    void abSwitch() const
    {
        p().getABStates()->performSwitch (rig.undo());
        runMessagesPostedSoFar();
    }

    const SwitchedSource& source;
    ControlRig rig;
};

void clickUndoRedoAndAB (const SwitchedSource& source, bool toSync, WriteOut writeOut)
{
    SwitchRig r (source);
    qz::RateControls controls (r.p(), r.p().getModulationMatrix(), source.parameters (r.p()));

    // Rates that the other mode's speed does not give: the switch writes other values back.
    if (toSync)
    {
        r.set ("FreeRate", 7.0f);
    }
    else
    {
        r.set ("SyncOrFree", 1.0f);
        r.set ("FreeRate", 3.7f);
        r.set ("SyncedPeriod", qz::findSyncedPeriodIndex (1, 8));
    }

    // Slot A keeps the state before the click; the click happens in slot B.
    r.abSwitch();
    r.rig.flushToTree();
    r.rig.undo().clearUndoHistory();
    const auto before = r.describe();

    auto* tab = controls.getSyncTabs().getTab (toSync ? 1 : 0);
    ASSERT_NE (tab, nullptr);
    tab->triggerClick();
    runMessagesPostedSoFar();
    const auto after = r.describe();
    ASSERT_NE (differences (before, after), "");
    ASSERT_NE (r.rig.getReal (source.prefix + "FreeRate"), toSync ? 7.0f : 3.7f) << "the switch kept the speed";

    if (writeOut == WriteOut::atOnce)
        r.rig.flushToTree();

    if (writeOut == WriteOut::withTheNextStep)
    {
        r.rig.undo().beginNewTransaction();
        r.rig.flushToTree();
    }

    EXPECT_EQ (r.rig.undo().getUndoDescriptions().size(), 1) << "the click and what it wrote back are one step";
    auto& history = r.p().getUndoHistory();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round == 0 ? "first undo and redo" : "second undo and redo");
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (differences (r.describe(), before), "") << "undone";
        r.rig.flushToTree();

        ASSERT_TRUE (history.redo());
        EXPECT_EQ (differences (r.describe(), after), "") << "redone";
        r.rig.flushToTree();
    }

    r.abSwitch();
    EXPECT_EQ (differences (r.describe(), before), "") << "slot A";
    r.abSwitch();
    EXPECT_EQ (differences (r.describe(), after), "") << "slot B";
}
}

TEST (SyncSwitchHistory, UndoRedoAndABGiveBackTheValuesAndRateOfBeforeAndAfterTheClick)
{
    for (const auto& source : everySource())
    {
        for (auto toSync : { true, false })
        {
            for (auto writeOut : { WriteOut::none, WriteOut::atOnce, WriteOut::withTheNextStep })
            {
                SCOPED_TRACE (source.prefix + (toSync ? " free to sync" : " sync to free") + ", written out "
                              + (writeOut == WriteOut::none ? "after the undo" : writeOut == WriteOut::atOnce ? "at once" : "with the next step"));
                clickUndoRedoAndAB (source, toSync, writeOut);
            }
        }
    }
}
