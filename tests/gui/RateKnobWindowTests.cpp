// The synced rate knob of an LFO used with the real pointer: a press and release without
// movement opens the note-value list, a drag turns the knob and a right click leaves it alone.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/LfoControlsComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
struct LfoWindow : juce::Component
{
    explicit LfoWindow (ShardexProcessor& p)
        : frame (new qz::LfoControlsComponent (p, p.getModulationMatrix(), p.getLfo (0)), "LFO 1")
    {
        look.applyTheme (look, 0);
        setLookAndFeel (&look);
        addAndMakeVisible (frame);
        frame.setBounds (10, 10, 368, 170);
        setBounds (60, 60, 400, 300);
        addToDesktop (0);
        setVisible (true);
    }

    ~LfoWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    qz::LfoControlsComponent& panel() { return *dynamic_cast<qz::LfoControlsComponent*> (frame.getContent()); }
    bool listIsOpen() { return panel().getRateControls().getNoteValueList().getPopup().isMenuShowing(); }

    ShardexLookAndFeel look;
    qz::FramedModulationComponent frame;
};
}

TEST (RateKnobWindow, APlainClickOnTheSyncedKnobOpensTheNoteListADragOrARightClickDoesNot)
{
    ControlRig rig;
    rig.processor->getLfo (0).syncOrFree->setValueNotifyingHost (1.0f);
    LfoWindow window (*rig.processor);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    pumpMessages (200);

    auto& knob = window.panel().getRateControls().getSyncedPeriodKnob();
    ASSERT_TRUE (knob.isVisible());
    const auto centre = knob.getScreenBounds().getCentre();
    const auto periodBefore = knob.getSlider().getValue();

    // A drag changes the value and opens nothing.
    ASSERT_TRUE (moveMouse (centre));
    pumpMessages (100);
    ASSERT_TRUE (pressMouse());
    pumpMessages (50);

    for (int step = 1; step <= 6; ++step)
    {
        ASSERT_TRUE (moveMouse (centre.translated (0, -6 * step)));
        pumpMessages (30);
    }

    ASSERT_TRUE (releaseMouse());
    pumpMessages (500);
    EXPECT_FALSE (window.listIsOpen());
    EXPECT_NE (knob.getSlider().getValue(), periodBefore);

    // A right click opens nothing either.
    ASSERT_TRUE (moveMouse (centre));
    pumpMessages (100);
    ASSERT_TRUE (runXdotool ({ "click", "3" }));
    pumpMessages (500);
    EXPECT_FALSE (window.listIsOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);

    // A plain click opens the list.
    ASSERT_TRUE (clickMouse (centre));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window.listIsOpen(); }));
    pumpMessages (300);
    saveScreenshot ("lfo-note-list");
}
