/*
 * Answers the interface's questions to the operating system. Each answer comes from a test
 * override in a namespace-level variable when one is set, and from JUCE or the platform otherwise.
 * openUrl and openFolder check their argument and then go through launch, which uses the test
 * launcher or starts the platform's opener with posix_spawnp. Each start records the child's id,
 * and each later start reaps the children that have ended.
 */
#include "controls/PlatformUi.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the opener inherits this process's environment.
extern char** environ;

namespace corvel::platform
{
namespace
{
   #if JUCE_MAC
    const char* const opener = "/usr/bin/open";
   #else
    // Given without a path: posix_spawnp looks it up along PATH.
    const char* const opener = "xdg-open";
   #endif

    std::optional<bool> hostActiveOverride;
    std::optional<juce::Array<Display>> displaysOverride;
    Launcher launcherOverride;

    /** Children started and not yet reaped: their ids alone, so that nothing of JUCE (whose
        leak counters are gone by then) is kept until the process exits. */
    std::vector<pid_t>& startedChildren()
    {
        static std::vector<pid_t> children;
        return children;
    }

    /** Starts the program without a shell, its output to /dev/null. The children that have
        ended meanwhile are reaped, so none is left behind as a zombie. */
    bool startProcess (const juce::StringArray& arguments)
    {
        auto& children = startedChildren();
        // With WNOHANG, waitpid returns 0 while the child still runs; it returns the child's id
        // once reaped, or -1 on error, and both of those drop the id.
        children.erase (std::remove_if (children.begin(), children.end(),
                                        [] (pid_t child) { return ::waitpid (child, nullptr, WNOHANG) != 0; }),
                        children.end());

        if (arguments.isEmpty())
            return false;

        // texts owns the characters that argv points into, so it must outlive the spawn call.
        std::vector<std::string> texts;

        for (auto& argument : arguments)
            texts.emplace_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& text : texts)
            argv.push_back (text.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        // posix_spawnp returns an error number instead of setting errno; any nonzero value means
        // no child started.
        const auto failed = ::posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy (&actions);

        if (failed != 0)
            return false;

        children.push_back (child);
        return true;
    }

    bool launch (const juce::StringArray& arguments)
    {
        return launcherOverride ? launcherOverride (arguments) : startProcess (arguments);
    }
}

bool isHostActive()
{
    jassert (threadrules::isMessageThread());

    if (hostActiveOverride.has_value())
        return *hostActiveOverride;

   #if JUCE_LINUX || JUCE_BSD
    return true;
   #else
    return juce::Process::isForegroundProcess();
   #endif
}

void setHostActiveForTests (std::optional<bool> active)
{
    hostActiveOverride = active;
}

juce::Array<Display> getDisplays()
{
    jassert (threadrules::isMessageThread());

    if (displaysOverride.has_value())
        return *displaysOverride;

    return juce::Desktop::getInstance().getDisplays().displays;
}

void setDisplaysForTests (std::optional<juce::Array<Display>> displays)
{
    displaysOverride = std::move (displays);
}

std::optional<Display> findDisplay (juce::Rectangle<int> screenArea)
{
    const auto displays = getDisplays();
    std::optional<Display> found;
    int largestOverlap = 0;

    for (const auto& display : displays)
    {
        const auto overlap = display.totalArea.getIntersection (screenArea);
        const int area = overlap.getWidth() * overlap.getHeight();

        // Only a strictly positive overlap counts, and >= lets a later display take a tie: two
        // displays each showing 100 x 100 of the area give the second one.
        if (area > 0 && area >= largestOverlap)
        {
            largestOverlap = area;
            found = display;
        }
    }

    if (found.has_value())
        return found;

    // Reached when no display overlaps the area; with no displays at all, this loop never runs and
    // found stays empty.
    const auto centre = screenArea.getCentre();
    auto nearest = std::numeric_limits<int>::max();

    for (const auto& display : displays)
    {
        const auto distance = display.totalArea.getCentre().getDistanceFrom (centre);

        if (distance <= nearest)
        {
            nearest = distance;
            found = display;
        }
    }

    return found;
}

bool openUrl (const juce::URL& address)
{
    jassert (threadrules::isMessageThread());

    const auto text = address.toString (true);

    // The prefixes are compared ignoring case, so an upper-case HTTPS address passes, while a file
    // address is refused before anything starts.
    if (! (text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://")))
        return false;

    return launch ({ opener, text });
}

bool openFolder (const juce::File& folder)
{
    jassert (threadrules::isMessageThread());
    // A missing path or a plain file returns false without launching anything.
    return folder.isDirectory() && launch ({ opener, folder.getFullPathName() });
}

void setLauncherForTests (Launcher launcher)
{
    // launch tests the function for emptiness, so an empty one brings back the real process start.
    launcherOverride = std::move (launcher);
}

void copyTextToClipboard (const juce::String& text)
{
    jassert (threadrules::isMessageThread());
    juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String getTextFromClipboard()
{
    jassert (threadrules::isMessageThread());
    return juce::SystemClipboard::getTextFromClipboard();
}
}
