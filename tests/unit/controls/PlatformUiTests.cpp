/*
 * Tests the platform helpers: finding the display that shows a screen area, the host-active flag,
 * and opening addresses and folders through an outside launcher. Displays, host state, folders and
 * environment variables are set through the Scoped helpers of the test support. Launches are first
 * captured with setLauncherForTests, and the hook is cleared with an empty function before the
 * count is checked. The last test runs this executable again as a child process filtered to
 * itself, so the real launcher runs and JUCE's report at exit can be read from the child's output.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/PlatformUi.h"

#include <gtest/gtest.h>

using namespace shardex::test;
namespace platform = corvel::platform;

TEST (PlatformUi, TheDisplayOfAnAreaIsTheOneShowingMostOfItElseTheNearest)
{
    const juce::Rectangle<int> left (0, 0, 1920, 1080), right (1920, 0, 1280, 800);
    // Two displays sit side by side; the right one starts at x 1920 and has a scale of 2.0.
    ScopedDisplays displays ({ makeDisplay (left), makeDisplay (right, 2.0, false) });

    struct Case { juce::Rectangle<int> area; juce::Rectangle<int> display; const char* what; };
    // 1800 to 2600 overlaps the left display by 120 pixels and the right by 680. 1420 to 2420
    // overlaps each by 500, and the tie goes to the later display. The area at y 2000 overlaps
    // neither, and its centre is nearer the left display's centre.
    for (auto c : { Case { { 100, 100, 800, 400 }, left, "inside the first" },
                    Case { { 2000, 100, 800, 400 }, right, "inside the second" },
                    Case { { 1800, 100, 800, 400 }, right, "mostly on the second" },
                    Case { { 1420, 0, 1000, 400 }, right, "as much on each: the later one" },
                    Case { { -900, 2000, 800, 400 }, left, "on none: the nearest centre" },
                    Case { { 5000, 0, 100, 100 }, right, "far right of both" } })
    {
        const auto found = platform::findDisplay (c.area);
        ASSERT_TRUE (found.has_value()) << c.what;
        EXPECT_EQ (found->totalArea, c.display) << c.what;
    }

    // A small area inside the right display yields that display's scale.
    EXPECT_EQ (platform::findDisplay ({ 2000, 0, 10, 10 })->scale, 2.0);
}

TEST (PlatformUi, WithoutAnyDisplayNoneIsFound)
{
    ScopedDisplays none ({});
    EXPECT_FALSE (platform::findDisplay ({ 0, 0, 100, 100 }).has_value());
}

TEST (PlatformUi, TheHostCountsAsActiveOnLinuxUnlessATestSaysOtherwise)
{
    // Without an override the flag is true; the scoped override then turns it false.
    EXPECT_TRUE (platform::isHostActive());

    ScopedHostActive inactive (false);
    EXPECT_FALSE (platform::isHostActive());
}

TEST (PlatformUi, AddressesAndFoldersOpenAsOneArgumentWithoutAShell)
{
    ScopedTestFolders folders;
    ASSERT_TRUE (folders.userData.createDirectory());
    juce::Array<juce::StringArray> launched;
    // The hook records each argument list and reports success, so no program is started.
    platform::setLauncherForTests ([&launched] (const juce::StringArray& args) { launched.add (args); return true; });

    // Whatever the address holds reaches the opener as one argument, never a shell.
    EXPECT_TRUE (platform::openUrl (juce::URL ("https://example.invalid/product/shardex")));
    // Semicolons, ampersands and $( ) reach the opener unchanged as its single argument, as
    // launched[1][1] checks.
    EXPECT_TRUE (platform::openUrl (juce::URL ("http://127.0.0.1:8080/a;touch x&b=$(id)")));
    EXPECT_TRUE (platform::openFolder (folders.userData));

    // Other schemes could start handlers or open local files: refused, nothing started.
    for (auto* refused : { "file:///etc/passwd", "javascript:alert(1)", "-e", "", "smb://server/share" })
        EXPECT_FALSE (platform::openUrl (juce::URL (refused))) << refused;

    // A folder that does not exist is refused without a launch.
    EXPECT_FALSE (platform::openFolder (folders.userData.getChildFile ("missing")));
    platform::setLauncherForTests ({});

    // Three launches: the two http(s) addresses and the folder; none of the refused inputs added
    // one.
    ASSERT_EQ (launched.size(), 3);
    EXPECT_EQ (launched[0], juce::StringArray ({ "xdg-open", "https://example.invalid/product/shardex" }));
    EXPECT_EQ (launched[1].size(), 2);
    EXPECT_EQ (launched[1][1], "http://127.0.0.1:8080/a;touch x&b=$(id)");
    EXPECT_EQ (launched[2], juce::StringArray ("xdg-open", folders.userData.getFullPathName()));
}

// The real launcher, with a stand-in opener of the test's own on PATH that writes the address
// it was given into a mark file. Run in a program of its own (this one, filtered to the test),
// since JUCE's leak check speaks only when that program exits: nothing the launch kept may
// outlive JUCE's leak counters.
TEST (PlatformUi, ALinkOpenedLeavesNothingForTheLeakCheckAtExit)
{
    const juce::String address ("https://example.invalid/product/shardex");

    // The variable is set by the parent branch below before it starts the child, so only the child
    // takes this branch.
    if (const auto* mark = std::getenv ("SHARDEX_TEST_OPENER_MARK"))
    {
        ASSERT_TRUE (platform::openUrl (juce::URL (address)));
        const juce::File markFile (mark);
        // Waits up to 30000 ms for the script to write the address.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return markFile.loadFileAsString() == address; }, 30000));
        return;
    }

    ScopedTestFolders folders;
    const auto bin = folders.root.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto opener = bin.getChildFile ("xdg-open");
    // The script writes its first argument, with no newline, to the file named by the environment
    // variable.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"$SHARDEX_TEST_OPENER_MARK\"\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const auto mark = folders.root.getChildFile ("opened");

    // The bin folder goes first on PATH so its xdg-open is found first; "/usr/bin:/bin" is used
    // when PATH is unset.
    const auto path = bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    ScopedEnv pathWithOpener ("PATH", path.toRawUTF8());
    ScopedEnv markName ("SHARDEX_TEST_OPENER_MARK", mark.getFullPathName().toRawUTF8());

    juce::ChildProcess program;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // Runs this same executable filtered to this test; the child inherits the PATH and mark
    // variables set just above.
    ASSERT_TRUE (program.start (juce::StringArray { self, "--gtest_filter=PlatformUi.ALinkOpenedLeavesNothingForTheLeakCheckAtExit" },
                                juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // All output is read before waiting, up to 60000 ms, for the child to exit.
    const auto output = program.readAllProcessOutput();
    ASSERT_TRUE (program.waitForProcessToFinish (60000));

    // A zero exit, the pass line and the mark file show the child ran; the leak and assertion
    // texts must be absent from the output it printed at exit.
    EXPECT_EQ (program.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_EQ (mark.loadFileAsString(), address) << "the stand-in opener was not started";
    EXPECT_FALSE (output.contains ("Leaked objects detected")) << output;
    EXPECT_FALSE (output.contains ("JUCE Assertion failure")) << output;
}
