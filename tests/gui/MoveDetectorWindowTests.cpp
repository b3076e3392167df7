// The move detector watching an editor in a real window: moves of the window are reported on
// the polls that see them, and the display's scale is looked at only then.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"

#include "editor/PluginMoveDetector.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (MoveDetectorWindow, ReportsEachMoveOnceAndTheEvenScaleOfTheDisplayItReaches)
{
    // The left half of the screen at scale 1, the right half at scale 2.
    ScopedHostActive host (true);
    ScopedDisplays displays ({ makeDisplay ({ 0, 0, 700, 900 }), makeDisplay ({ 700, 0, 700, 900 }, 2.0, false) });

    juce::Component window, editor;
    window.addAndMakeVisible (editor);
    window.setBounds (0, 0, 300, 200);
    editor.setBounds (window.getLocalBounds());
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));

    corvel::PluginMoveDetector detector (editor);
    RecordingDetectorListener listener;
    detector.addListener (&listener);

    // A window whose origin stays at (0, 0) is never reported, and its display not looked at.
    for (int tick = 0; tick < 3; ++tick)
        detector.check();

    EXPECT_TRUE (listener.calls.isEmpty()) << listener.calls.joinIntoString (" ");

    // One poll per step; the last one sees no move.
    for (auto x : { 100, 900, 950, 950 })
    {
        window.setTopLeftPosition (x, 0);
        detector.check();
    }

    EXPECT_EQ (listener.calls.joinIntoString (" "), "moved moved even moved");
    EXPECT_TRUE (detector.isEvenScale());

    // Back onto the display of scale 1.
    listener.calls.clear();
    window.setTopLeftPosition (200, 50);
    detector.check();
    EXPECT_EQ (listener.calls.joinIntoString (" "), "moved odd");

    detector.removeListener (&listener);
    window.removeFromDesktop();
}
