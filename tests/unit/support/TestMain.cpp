#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetReadHandOff.h"

#if SHARDEX_TESTS_WITHOUT_DISPLAY
 #include <cstdlib>
#endif

int main (int argc, char** argv)
{
   #if SHARDEX_TESTS_WITHOUT_DISPLAY
    // This program tests logic headless, whatever display the machine has (a desktop, another
    // test run's virtual display): JUCE connects to DISPLAY, or to :0 when it is unset, so it
    // gets a name no X server can have. The display checks' program, which shares this main,
    // keeps the display it is run on.
    ::setenv ("DISPLAY", SHARDEX_TESTS_WITHOUT_DISPLAY_NAME, 1);
    ::unsetenv ("WAYLAND_DISPLAY");
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    shardex::test::juceassertions::watchGoogleTests();
    // Nothing a test does may reach the real home or system folders.
    shardex::test::ScopedTestFolders processFolders;
    ::testing::AddGlobalTestEnvironment (new shardex::test::JuceEnvironment());
    // A load waits this long for its read before it ends later: on a busy machine a test
    // still finds it done when it looks. The tests of the wait set it back themselves.
    corvel::PresetReadHandOff::setWaitMsForTests (10000);
    return RUN_ALL_TESTS();
}
