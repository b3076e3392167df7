// Every window JUCE makes gets a colormap of its own. The build's copy of JUCE frees it with
// the window: a host that keeps the plug-in loaded while its editor, menus and tooltips open
// and close again and again would otherwise pile them up in the X server (and a record each in
// Xlib) for as long as it runs.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// After GoogleTest and JUCE: Xlib defines macros (None, Bool) that their headers use as names.
#include <X11/Xlib.h>

namespace
{
int lastXError = 0;

int recordXError (Display*, XErrorEvent* event)
{
    lastXError = event->error_code;
    return 0;
}

/** Whether the server still knows the colormap, asked on a connection of the test's own. */
bool colormapExists (Display* display, Colormap colormap)
{
    const auto previous = XSetErrorHandler (recordXError);
    lastXError = 0;
    XColor colour {};
    colour.pixel = 0;
    XQueryColor (display, colormap, &colour);
    XSync (display, False);
    XSetErrorHandler (previous);
    return lastXError == 0;
}
}

TEST (WindowColormapWindow, AWindowsColormapGoesWithTheWindow)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    for (auto styleFlags : { 0, (int) juce::ComponentPeer::windowHasTitleBar, (int) juce::ComponentPeer::windowIsTemporary })
    {
        juce::Component window;
        window.setSize (200, 100);
        window.addToDesktop (styleFlags);
        window.setVisible (true);
        ASSERT_NE (window.getPeer(), nullptr);

        XWindowAttributes attributes {};
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        ASSERT_NE (XGetWindowAttributes (display, handle, &attributes), 0) << styleFlags;
        const auto colormap = attributes.colormap;
        ASSERT_NE (colormap, (Colormap) None) << styleFlags;
        EXPECT_NE (colormap, DefaultColormap (display, DefaultScreen (display))) << "one of the window's own, style " << styleFlags;
        EXPECT_TRUE (colormapExists (display, colormap)) << styleFlags;

        window.removeFromDesktop();
        EXPECT_FALSE (colormapExists (display, colormap)) << "left in the server by the closed window, style " << styleFlags;
    }

    XCloseDisplay (display);
}
