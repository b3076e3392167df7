#include "unit/support/RecordingPeer.h"
#include "unit/support/TestSupport.h"

#include "controls/RelayoutWhenShown.h"

#include <gtest/gtest.h>

using shardex::test::RecordingWindow;

namespace
{
/** Counts its layouts after its texts changed. */
struct Box : juce::Component
{
    Box() { setVisible (true); }

    int layouts = 0;
    corvel::RelayoutWhenShown relayout { *this, [this] { ++layouts; } };
};
}

// At once on screen; in a window or a page that does not show, nothing until it shows, and then
// once; nothing at all for a box not laid out yet.
TEST (RelayoutWhenShown, LaysOutOnScreenAtOnceElseOnceTheBoxShows)
{
    RecordingWindow window;
    window.setBounds (0, 0, 300, 200);
    juce::Component windowInside, page;
    Box box;

    // Built, not placed yet: its first bounds lay it out.
    box.relayout.textsChanged();
    EXPECT_EQ (box.layouts, 0);
    EXPECT_FALSE (box.relayout.isWaiting());

    box.setBounds (0, 0, 50, 20);
    windowInside.setBounds (0, 0, 100, 100);
    windowInside.addAndMakeVisible (box);
    window.addChildComponent (windowInside);

    // The window not on the desktop, then its inside hidden: waits.
    box.relayout.textsChanged();
    window.open();
    EXPECT_EQ (box.layouts, 0);
    EXPECT_TRUE (box.relayout.isWaiting());

    windowInside.setVisible (true);
    EXPECT_EQ (box.layouts, 1);
    EXPECT_FALSE (box.relayout.isWaiting());

    windowInside.setVisible (false);
    windowInside.setVisible (true);
    EXPECT_EQ (box.layouts, 1) << "once shown, it listens no more";

    box.relayout.textsChanged();
    EXPECT_EQ (box.layouts, 2) << "on screen: at once";

    // A tabbed component's page out of the tree: once it is put back and made visible.
    windowInside.removeChildComponent (&box);
    page.addAndMakeVisible (box);
    box.relayout.textsChanged();
    EXPECT_EQ (box.layouts, 2);
    windowInside.addChildComponent (page);
    EXPECT_EQ (box.layouts, 2);
    page.setVisible (true);
    EXPECT_EQ (box.layouts, 3);

    // A parent that goes while it waits is let go; the box shows later elsewhere.
    {
        juce::Component parent;
        parent.addAndMakeVisible (box);
        box.relayout.textsChanged();
        EXPECT_TRUE (box.relayout.isWaiting());
    }

    windowInside.addAndMakeVisible (box);
    EXPECT_EQ (box.layouts, 4);
    EXPECT_FALSE (box.relayout.isWaiting());
    windowInside.removeChildComponent (&box);
}
