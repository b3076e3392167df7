/*
 * Checks the plugin move detector: its static test for even scale factors, that a listener hears
 * each change in host activity exactly once, that an editor with no native window produces no
 * reports and never counts as evenly scaled, and that the detector polls by itself without
 * explicit check calls. Each test drives the host's activity through ScopedHostActive, records the
 * detector's reports with a RecordingDetectorListener, and removes that listener before the
 * detector is destroyed.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginMoveDetector.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (MoveDetector, EvenScalesAreMultiplesOfTwoAboveOne)
{
    struct Case { double scale; bool even; };
    // The 2.0000001 case shows the check is exact rather than tolerant, and zero and negative
    // scales are never even.
    for (auto c : { Case { 1.0, false }, Case { 1.5, false }, Case { 2.0, true }, Case { 3.0, false }, Case { 4.0, true },
                    Case { 0.0, false }, Case { -2.0, false }, Case { 2.0000001, false } })
        EXPECT_EQ (corvel::PluginMoveDetector::isEvenScaleFactor (c.scale), c.even) << c.scale;
}

TEST (MoveDetector, EachChangeOfHostActivityIsReportedOnce)
{
    ScopedHostActive host (true);
    juce::Component editor;
    corvel::PluginMoveDetector detector (editor);  // records "active" without telling anyone
    RecordingDetectorListener listener;
    detector.addListener (&listener);

    // The detector starts from active, so the changes are to false, true, false and true: four
    // reports, while repeated values add nothing.
    const bool activity[] = { true, false, false, false, true, true, false, true };

    for (auto active : activity)
    {
        host.set (active);
        detector.check();
    }

    EXPECT_EQ (listener.calls.joinIntoString (" "), "inactive active inactive active");
    detector.removeListener (&listener);
}

TEST (MoveDetector, AnEditorWithoutANativeWindowIsNeverReportedMovedNorItsScaleExamined)
{
    ScopedHostActive host (true);
    ScopedDisplays retina ({ makeDisplay ({ 0, 0, 1400, 900 }, 2.0) });
    juce::Component parent, editor;
    parent.addAndMakeVisible (editor);
    parent.setBounds (300, 200, 800, 400);
    editor.setBounds (0, 0, 800, 400);

    corvel::PluginMoveDetector detector (editor);
    RecordingDetectorListener listener;
    detector.addListener (&listener);

    // Each tick moves the parent 40 pixels and so the editor with it, yet the listener must hear
    // nothing because the editor has no peer.
    for (int tick = 0; tick < 5; ++tick)
    {
        parent.setTopLeftPosition (300 + 40 * tick, 200);
        detector.check();
    }

    EXPECT_TRUE (listener.calls.isEmpty()) << listener.calls.joinIntoString (" ");
    EXPECT_FALSE (detector.isEvenScale());
    detector.removeListener (&listener);
}

TEST (MoveDetector, PollsByItself)
{
    ScopedHostActive host (true);
    juce::Component editor;
    corvel::PluginMoveDetector detector (editor);
    RecordingDetectorListener listener;
    detector.addListener (&listener);

    host.set (false);
    // No check() call is made here, so the 2000 ms wait succeeds only if the detector's own
    // polling notices the change.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.calls.size() == 1; }, 2000));
    EXPECT_EQ (listener.calls[0], "inactive");
    detector.removeListener (&listener);
}
