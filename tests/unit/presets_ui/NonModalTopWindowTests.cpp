/*
 * Checks a window with its own title bar placed inside its owner's component. It starts hidden
 * with a twenty-pixel title bar. While shown it disables the other children of the component it
 * blocks, and it enables them again when hidden. It centres itself each time it appears, closes
 * only by its close button and tells its listeners when it does. When made to float, it stays on
 * top and hides while the host is inactive. Each test builds a fresh Parent, adds the window
 * through makeChildWindow, drives it by showWindow and then reads its state back.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "presets_ui/NonModalTopWindow.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::NonModalTopWindow;

namespace
{
/** A parent the size of an editor with three other children: one enabled, one disabled
    before any window shows, and the one that windows leave enabled. */
struct Parent : juce::Component
{
    Parent()
    {
        setSize (1100, 579);
        // The window is expected to leave the child with this name enabled, as the blocking test
        // checks.
        kept.setName ("dialogWorkaroundTb");
        // Disabled before any window shows, so that the blocking test can check that hiding a
        // window enables it again rather than leaving it as it was.
        wasDisabled.setEnabled (false);

        for (auto* c : { &plain, &wasDisabled, &kept })
            addAndMakeVisible (*c);
    }

    juce::Component plain, wasDisabled, kept;
};

struct ClosedCounter : NonModalTopWindow::Listener
{
    // Counts each windowClosed call, so a test can tell that closing notified listeners exactly
    // once.
    void windowClosed (NonModalTopWindow&) override { ++closed; }
    int closed = 0;
};

// The parent is the window's owner, and the window may block another component or none. The window
// is added hidden, and the caller keeps ownership while the parent only lists it as a child.
std::unique_ptr<NonModalTopWindow> makeChildWindow (Parent& parent, bool floats, juce::Component* blocked)
{
    auto window = std::make_unique<NonModalTopWindow> ("title", juce::Colours::grey, nullptr, &parent, floats, blocked);
    window->setSize (200, 100);
    parent.addChildComponent (*window);
    return window;
}
}

TEST (NonModalTopWindow, StartsHiddenWithATwentyPixelTitleBarAndOnlyACloseButtonOnTheLeft)
{
    Parent parent;
    auto window = makeChildWindow (parent, false, &parent);

    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isShown());
    EXPECT_FALSE (window->isOnDesktop()) << "a window with an owner lives in its owner's window";
    EXPECT_EQ (window->getTitleBarHeight(), 20);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    ASSERT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_LT (window->getCloseButton()->getX(), window->getWidth() / 2);
    EXPECT_FALSE (window->isOpaque());
    EXPECT_EQ (window->findColour (juce::ResizableWindow::backgroundColourId), juce::Colours::grey);

    const auto frame = window->getContentComponentBorder();
    // The title bar adds its 20 pixels to the top of the frame only: with a bottom of 0 the top is
    // 20.
    EXPECT_EQ (frame.getTop(), frame.getBottom() + 20) << "the title bar is the window's own";
    // The extra border adds to the frame side by side, in juce BorderSize order: top 1, left 2,
    // bottom 3, right 4.
    window->setExtraContentBorder ({ 1, 2, 3, 4 });
    const auto border = window->getContentComponentBorder();
    EXPECT_EQ (border.getTop(), frame.getTop() + 1);
    EXPECT_EQ (border.getLeft(), frame.getLeft() + 2);
    EXPECT_EQ (border.getBottom(), frame.getBottom() + 3);
    EXPECT_EQ (border.getRight(), frame.getRight() + 4);

    // The close button works though the window is not the active one (the host has the focus).
    EXPECT_FALSE (window->isActiveWindow());
    EXPECT_TRUE (window->getCloseButton()->isEnabled());
}

TEST (NonModalTopWindow, BlocksItsParentsOtherChildrenButTheWorkaroundOneAndFreesThemAll)
{
    Parent parent;
    auto window = makeChildWindow (parent, false, &parent);

    // Showing disables every other child of the blocked component except the named one, and leaves
    // the window itself enabled.
    window->showWindow (true);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isShown());
    EXPECT_TRUE (window->isEnabled());
    EXPECT_FALSE (parent.plain.isEnabled());
    EXPECT_FALSE (parent.wasDisabled.isEnabled());
    EXPECT_TRUE (parent.kept.isEnabled());

    window->showWindow (false);
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isShown());

    for (auto* c : { &parent.plain, &parent.wasDisabled, &parent.kept })
        EXPECT_TRUE (c->isEnabled()) << "every child is enabled again, also one disabled before";

    // A parent that does not hold the window is itself blocked.
    juce::Component elsewhere;
    elsewhere.setSize (100, 100);
    // The blocked component here is outside the parent, so the window disables that component as a
    // whole and touches none of the parent's children.
    auto outside = makeChildWindow (parent, false, &elsewhere);
    outside->showWindow (true);
    EXPECT_FALSE (elsewhere.isEnabled());
    EXPECT_TRUE (parent.plain.isEnabled());
    outside->showWindow (false);
    EXPECT_TRUE (elsewhere.isEnabled());
}

TEST (NonModalTopWindow, IsCentredOnItsOwnerOnlyWhenItAppears)
{
    Parent parent;
    auto window = makeChildWindow (parent, false, nullptr);

    // The first show centres the window on the parent's local bounds: in the 1100 by 579 parent
    // the centre is (550, 289).
    window->showWindow (true);
    EXPECT_EQ (window->getBounds().getCentre(), parent.getLocalBounds().getCentre());

    window->setTopLeftPosition (20, 30);
    window->showWindow (true);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (20, 30)) << "a second show only brings it to the front";

    window->showWindow (false);
    // Hidden and shown again, the window counts as appearing anew and is centred again, though it
    // was moved.
    window->showWindow (true);
    EXPECT_EQ (window->getBounds().getCentre(), parent.getLocalBounds().getCentre());
}

TEST (NonModalTopWindow, EscapeLeavesItOpenAndTheCloseButtonHidesItAndTellsTheListeners)
{
    Parent parent;
    auto window = makeChildWindow (parent, false, &parent);
    ClosedCounter counter;
    window->addListener (&counter);
    window->showWindow (true);

    // Escape is sent through the Component base, so the window's own override runs by virtual
    // dispatch; it must neither hide the window nor notify listeners.
    static_cast<juce::Component&> (*window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (counter.closed, 0);

    // triggerClick posts the click to the message loop, so the test pumps messages until the
    // listener hears of it.
    window->getCloseButton()->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.closed > 0; }));
    EXPECT_EQ (counter.closed, 1);
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isShown());
    EXPECT_TRUE (parent.plain.isEnabled());
    window->removeListener (&counter);
}

TEST (NonModalTopWindow, AFloatingWindowStaysOnTopAndHidesWhileTheHostIsInactive)
{
    Parent parent;
    // The window reacts to changes of host activity only after messages are pumped, hence the
    // waits below.
    ScopedHostActive host (true);
    auto window = makeChildWindow (parent, true, &parent);

    window->showWindow (true);
    EXPECT_TRUE (window->isAlwaysOnTop());

    host.set (false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window->isVisible(); }));
    EXPECT_TRUE (window->isShown()) << "hidden for the moment, still shown";
    EXPECT_FALSE (parent.plain.isEnabled()) << "the parent stays blocked while the host is away";

    host.set (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isVisible(); }));

    // A hide request while the host is away ends the shown state and frees the parent.
    host.set (false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window->isVisible(); }));
    // showWindow (false) on a window already hidden for the host still ends the shown state, drops
    // always-on-top and enables the parent's children.
    window->showWindow (false);
    EXPECT_FALSE (window->isShown());
    EXPECT_FALSE (window->isAlwaysOnTop());
    EXPECT_TRUE (parent.plain.isEnabled());

    host.set (true);
    // Gives the loop enough turns for the window to come back if it would; it must not.
    pumpMessages (200);
    EXPECT_FALSE (window->isVisible()) << "a window closed while the host was away stays closed";
}

TEST (NonModalTopWindow, AWindowThatDoesNotFloatIgnoresTheHost)
{
    Parent parent;
    // The host is inactive from the start, yet a window made without floating shows, is not on top
    // and stays visible.
    ScopedHostActive host (false);
    auto window = makeChildWindow (parent, false, &parent);

    window->showWindow (true);
    EXPECT_FALSE (window->isAlwaysOnTop());
    pumpMessages (200);
    EXPECT_TRUE (window->isVisible());
}

TEST (NonModalTopWindow, ADeletedOwnerOrParentCountsAsAbsent)
{
    auto parent = std::make_unique<Parent>();
    auto window = makeChildWindow (*parent, false, parent.get());
    // The window is taken out of the parent before the parent, which is both its owner and its
    // blocked component, is destroyed; showing and hiding must still work with both gone.
    parent->removeChildComponent (window.get());
    parent = nullptr;

    window->showWindow (true);
    EXPECT_TRUE (window->isVisible());
    window->showWindow (false);
    EXPECT_FALSE (window->isVisible());
}
