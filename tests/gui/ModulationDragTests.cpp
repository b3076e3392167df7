// A modulator's handle dragged for real onto a knob and a row of bars, in a window on the
// display, with the mouse driven through the window's peer as the windowing system drives it.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"

#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"

#include <gtest/gtest.h>

using shardex::test::ControlRig;
using shardex::test::pumpMessages;
using shardex::test::sendPeerMouse;

namespace
{
/** Starts dragging its source's name once the mouse moves with the button down. */
struct DragHandle : juce::Component
{
    void mouseDrag (const juce::MouseEvent&) override
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            if (! container->isDragAndDropActive())
                container->startDragging (sourceName, this);
    }

    juce::String sourceName;
};

struct Window : juce::Component, juce::DragAndDropContainer
{
    explicit Window (ShardexProcessor& p)
        : knob (p, p.getModulationMatrix(), p.getOutputStage().getParameters().wetLevel, juce::Slider::RotaryVerticalDrag, "Wet"),
          row (p, p.getModulationMatrix(), harmonics (p))
    {
        addAndMakeVisible (handle);
        addAndMakeVisible (knob);
        addAndMakeVisible (row);
        handle.setBounds (10, 10, 30, 30);
        knob.setBounds (100, 10, 60, 60);
        row.setBounds (200, 10, 200, 100);
        setBounds (50, 50, 420, 130);
        addToDesktop (0);
        setVisible (true);
    }

    ~Window() override { removeFromDesktop(); }

    static juce::Array<qz::ExtendedParamWithIDModulatable*> harmonics (ShardexProcessor& p)
    {
        auto& freq = p.getFreqProcessor();
        const auto gains = freq.getParameters().harmonics;
        return { &gains[0].get(), &gains[1].get(), &gains[2].get(), &gains[3].get() };
    }

    /** One mouse event at a point of the window, with the left button down or not. */
    void mouse (juce::Point<int> at, bool buttonDown) { sendPeerMouse (*this, at, buttonDown); }

    /** Presses on the handle and drags to each point in turn, without releasing. */
    void dragFromHandle (const juce::String& source, std::initializer_list<juce::Point<int>> path)
    {
        handle.sourceName = source;
        const auto start = handle.getBounds().getCentre();
        mouse (start, false);
        mouse (start, true);
        mouse (start.translated (3, 3), true);

        for (auto p : path)
            mouse (p, true);
    }

    void release (juce::Point<int> at)
    {
        mouse (at, false);
        pumpMessages (400);  // the drag image fades out and goes
    }

    juce::Point<int> barCentre (int index) const
    {
        return row.getBounds().getPosition() + row.getSlider (index)->getBounds().getCentre();
    }

    DragHandle handle;
    qz::ModulatableSliderControl knob;
    qz::ModulatableMultiSliderControl row;
};
}

TEST (ModulationDrag, AHandleDraggedOntoAKnobAndABarConnectsEachInItsOwnTransaction)
{
    ControlRig rig;
    Window window (*rig.processor);
    pumpMessages (100);
    ASSERT_NE (window.getPeer(), nullptr);

    // Over the knob: accepted, brackets shown, copying cursor on the handle.
    window.dragFromHandle ("LfoProcessor0", { window.knob.getBounds().getCentre() });
    ASSERT_TRUE (window.isDragAndDropActive());
    EXPECT_TRUE (window.knob.isDragHovering());
    EXPECT_EQ (window.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CopyingCursor));

    // On to the row: the knob lets go, the bar under the mouse is the target.
    window.mouse (window.barCentre (1), true);
    EXPECT_FALSE (window.knob.isDragHovering());
    EXPECT_TRUE (window.row.isDragHovering());
    EXPECT_EQ (window.row.getDragTargetSlider(), window.row.getSlider (1));
    window.mouse (window.barCentre (2), true);
    EXPECT_EQ (window.row.getDragTargetSlider(), window.row.getSlider (2));

    window.release (window.barCentre (2));
    EXPECT_FALSE (window.row.isDragHovering());
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor0>freqProcessorHarmonic2 1.0 0.0"));

    // A second drop, on the knob: one undo takes back only that one.
    window.dragFromHandle ("EnvProcessor0", { window.knob.getBounds().getCentre() });
    window.release (window.knob.getBounds().getCentre());
    EXPECT_EQ (rig.savedConnections(),
               juce::StringArray ({ "LfoProcessor0>freqProcessorHarmonic2 1.0 0.0", "EnvProcessor0>wet 1.0 0.0" }));
    rig.undo().undo();
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor0>freqProcessorHarmonic2 1.0 0.0"));
}

TEST (ModulationDrag, OtherDragsAreRefusedAndLeaveNoHighlight)
{
    ControlRig rig;
    Window window (*rig.processor);
    pumpMessages (100);

    window.dragFromHandle ("processBlock1", { window.knob.getBounds().getCentre(), window.barCentre (0) });
    ASSERT_TRUE (window.isDragAndDropActive());
    EXPECT_FALSE (window.knob.isDragHovering());
    EXPECT_FALSE (window.row.isDragHovering());
    window.release (window.barCentre (0));
    EXPECT_TRUE (rig.savedConnections().isEmpty());
}
