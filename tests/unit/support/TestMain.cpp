#include "unit/support/TestSupport.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Logic is tested headless, on a developer's desktop as in CI: a window a test opens by the
    // way (a notice) stays off any display, whose window manager the tests cannot choose.
    ::unsetenv ("DISPLAY");
    ::unsetenv ("WAYLAND_DISPLAY");
    // Nothing a test does may reach the real home or system folders.
    shardex::test::ScopedTestFolders processFolders;
    ::testing::AddGlobalTestEnvironment (new shardex::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
