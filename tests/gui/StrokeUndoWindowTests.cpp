// Strokes with the real pointer over a row of step switches and a row of bars, at a quick and
// at a slow pace: each stroke is one undo step, however the tree's own write-out timer falls
// between its mouse events.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"

#include "controls/PluginMultiSliderControl.h"
#include "controls/PluginMultiToggleControl.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::Array<juce::RangedAudioParameter*> stepParameters (ControlRig& rig, const juce::String& kind)
{
    juce::Array<juce::RangedAudioParameter*> list;

    for (int i = 0; i < 16; ++i)
        list.add (&rig.parameter ("stepSequencer0Step" + kind + juce::String (i) + "L"));

    return list;
}

/** The two rows of a step-sequencer panel in a plug-in editor. */
struct StepRowsEditor : juce::AudioProcessorEditor
{
    explicit StepRowsEditor (ControlRig& rig)
        : juce::AudioProcessorEditor (*rig.processor),
          switches (*rig.processor, stepParameters (rig, "Active")),
          bars (*rig.processor, stepParameters (rig, "Gain"))
    {
        setSize (420, 200);
        addAndMakeVisible (switches);
        addAndMakeVisible (bars);
        switches.setBounds (10, 10, 400, 30);
        bars.setBounds (10, 60, 400, 120);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303236)); }

    qz::PluginMultiToggleControl switches;
    qz::PluginMultiSliderControl bars;
};
}

TEST (StrokeUndoWindow, AStrokeOverFiveCellsIsOneUndoStepAtAnyPace)
{
    corvel::CorvelLookAndFeel look;
    ScopedDefaultLook installed { look };
    ControlRig rig;
    StepRowsEditor editor (rig);
    editor.setTopLeftPosition (100, 100);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.isShowing(); }));

    auto& undo = rig.undo();
    auto values = [&] (const juce::String& kind)
    {
        juce::String s;

        for (int i = 0; i < 5; ++i)
            s << juce::String (rig.getReal ("stepSequencer0Step" + kind + juce::String (i) + "L"), 2) << " ";

        return s;
    };

    struct Case { const char* kind; int pauseMs; };

    for (auto c : { Case { "Active", 5 }, Case { "Active", 60 }, Case { "Gain", 5 }, Case { "Gain", 60 } })
    {
        const juce::String kind (c.kind);
        const bool onSwitches = kind == "Active";
        juce::Component& row = onSwitches ? static_cast<juce::Component&> (editor.switches) : editor.bars;
        auto cellCentre = [&] (int i)
        {
            const auto area = onSwitches ? editor.switches.getCell (i)->getBounds() : editor.bars.getSlider (i)->getBounds();
            // Bars at a third of their height from the top: a level well above the default.
            return row.localPointToGlobal (juce::Point<int> (area.getCentreX(), onSwitches ? area.getCentreY()
                                                                                              : area.getY() + area.getHeight() / 3));
        };
        auto draggedIndex = [&] { return onSwitches ? editor.switches.getDraggedIndex() : editor.bars.getDraggedIndex(); };

        pumpMessages (600);  // the tree's write-out timer back at its slowest
        undo.clearUndoHistory();
        const auto before = values (kind);

        ASSERT_TRUE (moveMouse (cellCentre (0)));
        pumpMessages (c.pauseMs);
        ASSERT_TRUE (pressMouse());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return draggedIndex() == 0; }));

        for (int i = 1; i < 5; ++i)
        {
            ASSERT_TRUE (moveMouse (cellCentre (i)));
            pumpMessages (c.pauseMs);
        }

        ASSERT_TRUE (pumpMessagesUntil ([&] { return draggedIndex() == 4; }));
        ASSERT_TRUE (releaseMouse());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return draggedIndex() == -1; }));
        const auto after = values (kind);
        ASSERT_NE (after, before) << kind << " at " << c.pauseMs << " ms";

        EXPECT_EQ (undo.getUndoDescriptions().size(), 1) << kind << " at " << c.pauseMs << " ms";

        // Later write-outs of the tree add nothing to it, and one undo takes the whole stroke back.
        pumpMessages (100);
        EXPECT_EQ (undo.getUndoDescriptions().size(), 1) << kind << " at " << c.pauseMs << " ms";
        undo.undo();
        EXPECT_EQ (values (kind), before) << kind << " at " << c.pauseMs << " ms";
        EXPECT_FALSE (undo.canUndo());
    }
}
