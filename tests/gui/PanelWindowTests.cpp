// The effect panels of the product's editor in a window on the display, used with the real
// pointer: a knob dragged, a module switched off and on from its header, a filter type chosen.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "editor/ShardexEditor.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The editor as a host shows it: in a window of its size at a place on the screen. */
struct EditorWindow : juce::Component
{
    EditorWindow (ShardexProcessor& p, juce::Point<int> position) : open (p)
    {
        addAndMakeVisible (*open);
        setBounds (open->getBounds() + position);
        addToDesktop (0);
        setVisible (true);
        pumpMessagesUntil ([this] { return isShowing(); });
        pumpMessages (300);
    }

    ~EditorWindow() override
    {
        removeFromDesktop();
        removeChildComponent (open.get());
    }

    ShardexMainComponent& panel() const { return dynamic_cast<ShardexEditor&> (*open).getMainPanel(); }

    OpenEditor open;
};

/** Drags with the left button from a point, a few pixels at a time, and lets go. */
void dragWithThePointer (juce::Point<int> from, juce::Point<int> by)
{
    ASSERT_TRUE (moveMouse (from));
    pumpMessages (100);
    ASSERT_TRUE (pressMouse());
    pumpMessages (100);

    for (int step = 1; step <= 6; ++step)
    {
        ASSERT_TRUE (moveMouse (from + by * step / 6));
        pumpMessages (50);
    }

    ASSERT_TRUE (releaseMouse());
}
}

TEST (PanelWindow, AKnobDraggedWithThePointerIsOneGestureForTheHost)
{
    EditorControlRig rig;
    EditorWindow window (*rig.processor, { 30, 30 });
    auto& drive = window.panel().getBitCrusherPanel().getDriveKnob().getSlider();
    const auto before = rig.getReal ("bitCrusherDrive");
    GestureLog log (*rig.processor);

    dragWithThePointer (drive.getScreenBounds().getCentre(), { 0, -60 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.events.contains ("end bitCrusherDrive"); }));
    pumpMessages (100);

    EXPECT_GT (rig.getReal ("bitCrusherDrive"), before);
    EXPECT_EQ (log.events.size() > 2 ? log.events[0] : juce::String(), "begin bitCrusherDrive");
    EXPECT_EQ (log.events[log.events.size() - 1], "end bitCrusherDrive");

    int begins = 0, ends = 0;

    for (auto& e : log.events)
    {
        begins += e.startsWith ("begin") ? 1 : 0;
        ends += e.startsWith ("end") ? 1 : 0;
        EXPECT_TRUE (e.endsWith ("bitCrusherDrive")) << e;
    }

    EXPECT_EQ (begins, 1) << log.joined();
    EXPECT_EQ (ends, 1) << log.joined();
    saveScreenshot ("panels-in-editor", window.getScreenBounds().expanded (5));
}

TEST (PanelWindow, AHeaderClickGreysItsModuleAndTypeButtonsActOnTheLeftButtonOnly)
{
    EditorControlRig rig;
    EditorWindow window (*rig.processor, { 30, 30 });
    auto& crusher = window.panel().getBitCrusherPanel();
    auto& header = crusher.getHeader().getButton();
    auto& drive = crusher.getDriveKnob();

    for (bool on : { false, true })
    {
        ASSERT_TRUE (clickMouse (header.getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.processor->getBitCrusher().isActive() == on; }));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return drive.isEnabled() == on; })) << "greyed once the switch is shown";
        EXPECT_TRUE (header.isEnabled());
    }

    // The right button leaves the type as it is; the left one sets it.
    auto& filter = window.panel().getInputFilterPanel();
    auto& comb = *filter.getTypeTabs().getTab (3);
    const auto typeNow = [&rig] { return juce::roundToInt (rig.getReal ("InputFilterType")); };
    ASSERT_EQ (typeNow(), 0);

    ASSERT_TRUE (moveMouse (comb.getScreenBounds().getCentre()));
    ASSERT_TRUE (runXdotool ({ "click", "3" }));
    pumpMessages (300);
    EXPECT_EQ (typeNow(), 0);
    EXPECT_FALSE (comb.getToggleState());

    ASSERT_TRUE (clickMouse (comb.getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return typeNow() == 3; }));
    EXPECT_TRUE (comb.getToggleState());
    ASSERT_TRUE (moveMouse ({ 5, 5 }));
}
