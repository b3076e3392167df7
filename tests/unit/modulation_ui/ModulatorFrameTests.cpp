// The modulator frame, its LED and drag handle, headless: the layout, the LED's colours as the
// display values move, the poll that only runs while the frame is visible, the handle's
// snapshot scale by display and what a handle outside any drag container does.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/RepaintCounter.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation/LfoProcessor.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/FramedModulationComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Bounds as JUCE's "x y width height" text, so a failing layout check prints readable numbers.
juce::String boundsOf (const juce::Component& c)
{
    return c.getBounds().toString();
}

/** An LFO's frame under the product look, dark theme. */
struct FrameRig
{
    // The look is attached before setSize, so the resize that lays the frame out already runs
    // under the themed look.
    FrameRig()
    {
        look.applyTheme (look, 0);
        frame.setLookAndFeel (&look);
        frame.setSize (368, 170);
    }

    // The destructor body runs before any member is destroyed, so the frame never points at a look
    // that is already gone.
    ~FrameRig() { frame.setLookAndFeel (nullptr); }

    qz::ModulationSource& source() const { return rig.processor->getLfo (0); }

    // Sets the two display values that the next updateLed reads: left is shown on segment 1, right
    // on segment 2.
    void show (float left, float right) const
    {
        source().displayLeft = left;
        source().displayRight = right;
    }

    ControlRig rig;
    ShardexLookAndFeel look;
    // Declared after rig, so the processor exists when LFO 0's controls are built for the frame
    // titled "LFO 1".
    qz::FramedModulationComponent frame { new qz::LfoControlsComponent (*rig.processor, rig.processor->getModulationMatrix(), rig.processor->getLfo (0)), "LFO 1" };
};
}

// At 368 by 170, the minimize button sits at 368 - 26 = 342, and the 14-pixel LED and handle are
// centred in the 26-pixel title bar at y = (26 - 14) / 2 = 6. The content takes the remaining 170
// - 26 = 144.
TEST (ModulatorFrame, LaysOutTitleHandleLedAndPanelAt368By170)
{
    FrameRig f;
    auto& frame = f.frame;

    EXPECT_EQ (frame.getName(), "LFO 1");
    EXPECT_EQ (boundsOf (frame.getMinimizeButton()), "342 0 26 26");
    EXPECT_EQ (boundsOf (frame.getTitleLabel()), "0 0 81 26");
    EXPECT_EQ (frame.getTitleLabel().getBorderSize(), juce::BorderSize<int> (0, 20, 0, 0));
    EXPECT_EQ (boundsOf (frame.getTabsIcon()), "4 0 26 26");
    EXPECT_EQ (boundsOf (*frame.getContent()), "0 26 368 144");
    EXPECT_EQ (boundsOf (frame.getDragHandle()), "87 6 14 14");
    EXPECT_EQ (boundsOf (frame.getLed()), "322 6 14 14");

    EXPECT_EQ (frame.getDragHandle().getSourceName(), "LfoProcessor0");
    EXPECT_EQ (frame.getDragHandle().getTooltip(), "**Drag** this to other controls to map **LFO 1** to a desired control");
    EXPECT_EQ (frame.getLed().getTooltip(), "LED indicating the LFO output state");
}

TEST (ModulatorFrame, LedFollowsVisibleStepsOfLightAndClampsLoudPeaks)
{
    FrameRig f;
    auto& frame = f.frame;
    auto& led = frame.getLed();
    const auto base = frame.getBaseColour();
    // The frame's base colour is the look's colour for that id, and every segment colour below is
    // checked against it.
    ASSERT_EQ (base, f.look.findColour (0x01232095));
    EXPECT_EQ (led.getSegmentColour (0), base);

    // The first poll shows both values, silence included.
    f.show (0.0f, 0.6f);
    // updateLed returns whether the LED's colours changed, which decides whether anything is
    // repainted.
    EXPECT_TRUE (frame.updateLed());
    EXPECT_EQ (led.getSegmentColour (1), base);
    EXPECT_EQ (led.getSegmentColour (2), base.contrasting (0.6f));

    // A visible step is 1/32 = 0.03125. From 0.6, the moves to 0.605 and 0.62 stay below it, and
    // 0.64 passes it. 1.5 is clamped and shown as 1.0, so 1.2, also shown as 1.0, is no move.
    struct Step { float right; bool moves; float shown; };

    // Moves smaller than a visible step of light (a 32nd) repaint nothing.
    for (auto s : { Step { 0.605f, false, 0.6f }, Step { 0.62f, false, 0.6f }, Step { 0.64f, true, 0.64f },
                    Step { 1.5f, true, 1.0f }, Step { 1.2f, false, 1.0f } })  // a peak above 1 shows as 1, without assertion
    {
        f.show (0.0f, s.right);
        EXPECT_EQ (frame.updateLed(), s.moves) << s.right;
        EXPECT_EQ (led.getSegmentColour (2), base.contrasting (s.shown)) << s.right;
        EXPECT_EQ (led.getSegmentColour (1), base) << s.right;
    }

    // A steady source costs no repaint.
    auto& repaints = RepaintCounter::install (led);
    led.setVisible (true);
    // Zeroed after setVisible, so the repaint that becoming visible causes is not counted against
    // the steady poll.
    repaints.repaints = 0;
    EXPECT_FALSE (frame.updateLed());
    EXPECT_EQ (repaints.repaints, 0);
}

// A white segment at half opacity over the black background reads as about 0x80 grey, checked with
// a tolerance of 2.
TEST (ModulatorFrame, DisabledLedShowsItsSegmentsAtHalfOpacity)
{
    qz::Led led (2);
    led.setSize (20, 20);
    led.setBackgroundColour (juce::Colours::black);
    led.setSegmentColour (0, juce::Colours::black);
    led.setSegmentColour (1, juce::Colours::white);
    led.setSegmentColour (2, juce::Colours::white);

    for (auto enabled : { true, false })
    {
        led.setEnabled (enabled);
        const auto image = led.createComponentSnapshot (led.getLocalBounds());
        // Left half (segment 1) and right half (segment 2), well inside the disc.
        for (auto x : { 5, 15 })
            EXPECT_TRUE (nearColour (image.getPixelAt (x, 10), enabled ? juce::Colours::white : juce::Colour (0xff808080), 2))
                << enabled << " " << x << " " << image.getPixelAt (x, 10).toDisplayString (true);
    }
}

TEST (ModulatorFrame, MinimizeHidesTheFrameAndStopsItsPoll)
{
    FrameRig f;
    auto& frame = f.frame;
    // A frame starts hidden, and its poll runs only while the frame is visible.
    EXPECT_FALSE (frame.isPolling());  // built hidden

    frame.setVisible (true);
    EXPECT_TRUE (frame.isPolling());

    frame.getMinimizeButton().triggerClick();
    // Messages are pumped so that anything the click posts is handled before the checks.
    pumpMessages (20);
    EXPECT_FALSE (frame.isVisible());
    EXPECT_FALSE (frame.isPolling());
    // Hiding the frame also marks its source as no longer shown.
    EXPECT_FALSE (f.source().isShown());
}

TEST (ModulatorFrame, TitleHoverSlidesTheIconOnlyForAListenerAndOnlyOverTheTitle)
{
    FrameRig f;
    auto& frame = f.frame;
    frame.setVisible (true);
    // Resting bounds of the icon: on a title hover it slides left by its own height. For example,
    // a rest of x 4 with height 26 gives x -22.
    const auto rest = frame.getTabsIconRestBounds();
    int enters = 0, exits = 0;

    // Nobody listens yet: nothing moves.
    frame.mouseEnter (mouseEventOn (frame.getTitleLabel()));
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&frame.getTabsIcon()));

    frame.onTitleMouseEnter = [&] { ++enters; };
    frame.onTitleMouseExit = [&] { ++exits; };
    // Entering the LED or the handle is not entering the title, so neither callback fires.
    frame.mouseEnter (mouseEventOn (frame.getLed()));
    frame.mouseEnter (mouseEventOn (frame.getDragHandle()));
    EXPECT_EQ (enters, 0);

    frame.mouseEnter (mouseEventOn (frame.getTitleLabel()));
    EXPECT_EQ (enters, 1);
    // The slide is animated, so messages are pumped until the icon reaches its target, and again
    // below until it returns to rest.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return frame.getTabsIcon().getX() == rest.getX() - rest.getHeight(); }));

    frame.mouseExit (mouseEventOn (frame.getTitleLabel()));
    EXPECT_EQ (exits, 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return frame.getTabsIcon().getBounds() == rest; }));
}

TEST (DragHandle, TakesItsSnapshotAtTheScaleOfTheDisplayShowingIt)
{
    juce::Component shown;
    shown.setBounds (100, 100, 200, 100);
    qz::DragStarterComponent handle (&shown, "LfoProcessor0");

    struct Case { std::vector<corvel::platform::Display> displays; float scale; };

    // With no displays the scale is 1.0, and with one display at 2.0 it is 2.0. Two displays give
    // 1.0, because the shown component at (100, 100) lies on the first display, whose scale is
    // 1.0.
    for (const auto& c : { Case { {}, 1.0f }, Case { { makeDisplay ({ 0, 0, 1400, 900 }, 2.0) }, 2.0f },
                           Case { { makeDisplay ({ 0, 0, 1400, 900 }, 1.0), makeDisplay ({ 1400, 0, 1400, 900 }, 1.5, false) }, 1.0f } })
    {
        corvel::platform::setDisplaysForTests (juce::Array<corvel::platform::Display> (c.displays.data(), (int) c.displays.size()));
        EXPECT_EQ (handle.getSnapshotScale(), c.scale);
    }

    // Restores the platform's own display list so that later tests do not see these test displays.
    corvel::platform::setDisplaysForTests (std::nullopt);
}

TEST (DragHandle, OutsideAnyDragContainerDoesNothing)
{
    FrameRig f;
    auto& handle = f.frame.getDragHandle();
    // The frame has no parent and so no drag container, so the drag saves no connection.
    handle.mouseDrag (mouseEventOn (handle, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (f.rig.savedConnections().isEmpty());
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&handle), nullptr);
}
