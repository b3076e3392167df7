// Watches JUCE's X connection for one of the program's windows: the constructor takes the display
// and native window from the component's peer, interns a wake-up atom and syncs; isEmpty and
// wakeJuce then work on that display under JUCE's X lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/XEventQueue.h"

namespace shardex::test
{
namespace
{
::Display* asDisplay (void* display)
{
    return static_cast<::Display*> (display);
}
}

XEventQueue::XEventQueue (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* connection = juce::XWindowSystem::getInstance()->getDisplay();

    // Display and window stay unset here, so isValid is false and isEmpty reports true.
    if (peer == nullptr || connection == nullptr)
        return;

    display = connection;
    window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    nudgeType = XInternAtom (connection, "SHARDEX_TEST_WAKE_UP", False);
    // This round trip pulls every event sent so far into Xlib's queue.
    XSync (connection, False);
}

bool XEventQueue::isEmpty() const
{
    if (! isValid())
        return true;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    // QueuedAlready counts only events already read, without reading the connection.
    return XEventsQueued (asDisplay (display), QueuedAlready) == 0;
}

void XEventQueue::wakeJuce() const
{
    if (! isValid())
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = nudgeType;
    event.xclient.format = 32;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    XSendEvent (asDisplay (display), window, False, NoEventMask, &event);
    // Without this flush the event would wait for the next request.
    XFlush (asDisplay (display));
}
}
