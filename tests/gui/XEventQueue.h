#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace shardex::test
{
/**
    The queue in which Xlib keeps the events the X server sent the program, on JUCE's
    connection.

    JUCE's loop handles X events when its connection has data to read. A round trip (JUCE asks
    the server things as it focuses, paints, or looks whether a window is minimised) makes Xlib
    read the events that came before the answer into this queue, where they stay until some
    later event arrives: on a busy machine, the test's next key or click, which JUCE then hears
    after them. Message thread.
*/
class XEventQueue
{
public:
    /** Made once every event the server sent so far is in the queue (a round trip); the
        window, one of the program's on the desktop, is the one its wake-ups go to. */
    explicit XEventQueue (juce::Component& window);

    /** False without a window on a display. */
    bool isValid() const noexcept { return display != nullptr && window != 0; }

    /** True when JUCE has handled every event read so far. */
    bool isEmpty() const;

    /** Sends the window an event of a type JUCE ignores: data to read, which wakes JUCE's loop,
        and the loop then handles the whole queue. */
    void wakeJuce() const;

private:
    void* display = nullptr;
    unsigned long window = 0, nudgeType = 0;
};
}
