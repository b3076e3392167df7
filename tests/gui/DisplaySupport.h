#pragma once

#include "unit/support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace shardex::test
{
/** The whole X screen as drawn now, read with xwd (package x11-apps); a null image when xwd
    is missing or fails. Lets display checks sample what a real window put on screen. */
juce::Image captureScreen();

/** When SHARDEX_GUI_SCREENSHOTS names a folder, writes the screen (or the area of it) there
    as NAME.png for a person to look at. */
void saveScreenshot (const juce::String& name, juce::Rectangle<int> area = {});

/** Runs xdotool with the arguments (it drives the real pointer and keyboard, as a user
    would, so that JUCE hears them from the X server); false when it is missing or fails. */
bool runXdotool (const juce::StringArray& arguments);

/** The pointer moved, its left button pressed, released, or clicked at a point. */
bool moveMouse (juce::Point<int> screenPosition);
bool pressMouse();
bool releaseMouse();
bool clickMouse (juce::Point<int> screenPosition);

/** One mouse event at a point of a window on the desktop, with the left button down or not,
    handed to its peer as the windowing system hands it over. */
void sendPeerMouse (juce::Component& window, juce::Point<int> at, bool buttonDown);

/** Has JUCE handle every event the X server sent the program before the call (the focus a
    window was given, its mapping; see XEventQueue), waking its loop as often as it takes, for
    at most the timeout. The window is one of the program's on the desktop. True once it has. */
bool runXEventsSentSoFar (juce::Component& window, int timeoutMilliseconds = 5000);

/** runXEventsSentSoFar, then runMessagesPostedSoFar: the keys and clicks of an xdotool that
    has returned (it waits for the server as it closes) handled, and what they posted, as a user
    sees the program once it has caught up. True once both have run. */
bool runInputSentSoFar (juce::Component& window, int timeoutMilliseconds = 5000);

/** The visible window of that name on the desktop (JUCE names a popup menu's "menu").

    Conditions polled after a pointer or key action ask the X server nothing (no isShowing,
    which asks whether a window is minimised): a round trip lets Xlib read the waiting events
    into its own queue, where JUCE's loop, which waits on the connection, does not see them
    until some other event arrives. */
juce::Component* findDesktopComponentNamed (const juce::String& name);

/** The visible child of that name (an editor's popup menu is its child "menu"), or null. */
juce::Component* findVisibleChildNamed (juce::Component& parent, const juce::String& name);

/** A popup menu window's items, below its scroll arrows, in menu order. */
std::vector<juce::Component*> itemsOf (juce::Component& menu);

/** The editor's open menus, which the product's look makes children of the editor, in the
    order they opened (a submenu after its parent). */
std::vector<juce::Component*> openMenus (juce::Component& editor);

template <class Type>
Type* findDesktopComponent()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)))
            return c;

    return nullptr;
}

/** A window of the test program with the keyboard focus, as the host gives the plug-in's
    editor: JUCE dismisses popup menus while none of the program's windows has the focus. */
struct FocusedOwnerWindow : juce::Component
{
    explicit FocusedOwnerWindow (juce::Rectangle<int> bounds = { 40, 40, 200, 120 });
    ~FocusedOwnerWindow() override;

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff6688aa)); }
};
}
