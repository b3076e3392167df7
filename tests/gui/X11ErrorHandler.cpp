// The test program plays the host's part with the X server: a plug-in's copy of JUCE leaves
// X errors to its host, and Xlib's default handler ends the process. Under Xvfb, with no
// window manager, JUCE's windows ask for atoms a window manager would have made (WM_PROTOCOLS,
// WM_STATE), and the server refuses them; a host carries on, and so do these tests.

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

struct X11HostEnvironment : ::testing::Environment
{
    void SetUp() override { XSetErrorHandler (ignoreXError); }
};

// Registered while static objects are built, so before the JUCE environment opens the display.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new X11HostEnvironment());
}
