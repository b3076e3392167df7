// The notches of one turn of the mouse wheel on a knob are one undo step, as a drag is; the
// turn ends where a musician would expect it to: a pause to listen, another control, a drag,
// an undo. Notch times are the wheel events' own, so a busy machine changes nothing.

#include "unit/support/ControlTestSupport.h"

#include "controls/PluginSliderControl.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
const juce::StringArray knobIds { "bitCrusherDrive", "bitCrusherCrush" };

struct Knobs
{
    explicit Knobs (ControlRig& r) : rig (r)
    {
        for (auto& id : knobIds)
        {
            auto* knob = controls.add (new qz::PluginSliderControl (*rig.processor, rig.parameter (id), juce::Slider::RotaryVerticalDrag, id));
            knob->setSize (100, 100);
        }
    }

    /** One notch up on a knob, at a time this many milliseconds after the turn began. */
    void notch (int knob, int atMs)
    {
        auto& slider = controls[knob]->getSlider();
        const auto time = start + juce::RelativeTime::milliseconds (atMs);
        const juce::Point<float> centre (50.0f, 50.0f);
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &slider, &slider, time, centre, time, 0, false };
        slider.mouseWheelMove (e, juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    }

    /** A press, a drag down and a release on a knob. */
    void drag (int knob)
    {
        auto& slider = controls[knob]->getSlider();
        const juce::Point<float> from (50.0f, 50.0f), to (50.0f, 80.0f);
        const auto left = juce::ModifierKeys::leftButtonModifier;
        slider.mouseDown (mouseEventAt (slider, from, left, from));
        slider.mouseDrag (mouseEventAt (slider, to, left, from));
        slider.mouseUp (mouseEventAt (slider, to, {}, from));
    }

    ControlRig& rig;
    juce::OwnedArray<qz::PluginSliderControl> controls;
    const juce::Time start = juce::Time::getCurrentTime();
};

juce::String values (ControlRig& rig)
{
    return juce::String (rig.getReal (knobIds[0]), 2) + " " + juce::String (rig.getReal (knobIds[1]), 2);
}
}

TEST (WheelBurst, ATurnOfTheWheelIsOneUndoStepUntilAPauseAnotherControlADragOrAnUndo)
{
    struct Case
    {
        const char* name;
        const char* events;  // "n<knob>@<ms>" a notch, "d<knob>" a drag, "u" an undo
        int steps;
    };

    const Case cases[] = {
        { "one turn", "n0@0 n0@80 n0@160", 1 },
        { "a pause of the longest a turn allows", "n0@0 n0@500", 1 },
        { "a pause to listen", "n0@0 n0@80 n0@581", 2 },
        { "another knob between", "n0@0 n1@40 n0@80", 3 },
        { "a drag between", "n0@0 d0 n0@80", 3 },
        { "an undo between", "n0@0 n0@40 u n0@80", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        Knobs knobs (rig);
        rig.flushToTree();
        rig.undo().clearUndoHistory();
        const auto initial = values (rig);

        for (auto& event : juce::StringArray::fromTokens (c.events, false))
        {
            if (event == "u")
                ASSERT_TRUE (rig.processor->getUndoHistory().undo());
            else if (event.startsWithChar ('d'))
                knobs.drag (event.substring (1).getIntValue());
            else
                knobs.notch (event.substring (1, 2).getIntValue(), event.fromFirstOccurrenceOf ("@", false, false).getIntValue());
        }

        // The tree's own write-out adds nothing, and each step undoes something.
        rig.flushToTree();
        EXPECT_EQ (rig.undo().getUndoDescriptions().size(), c.steps);

        for (int i = 0; i < c.steps; ++i)
        {
            const auto before = values (rig);
            ASSERT_TRUE (rig.processor->getUndoHistory().undo());
            EXPECT_NE (values (rig), before) << "step " << i;
        }

        EXPECT_EQ (values (rig), initial);
    }
}
