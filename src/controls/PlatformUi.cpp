#include "controls/PlatformUi.h"

namespace corvel::platform
{
namespace
{
   #if JUCE_MAC
    const char* const opener = "/usr/bin/open";
   #else
    const char* const opener = "xdg-open";
   #endif

    std::optional<bool> hostActiveOverride;
    std::optional<juce::Array<Display>> displaysOverride;
    Launcher launcherOverride;

    /** Starts the program without a shell. The processes are kept until they have ended, so
        none is left behind as a zombie. */
    bool startProcess (const juce::StringArray& arguments)
    {
        static juce::OwnedArray<juce::ChildProcess> started;

        for (int i = started.size(); --i >= 0;)
            if (! started.getUnchecked (i)->isRunning())
                started.remove (i);

        auto process = std::make_unique<juce::ChildProcess>();

        if (! process->start (arguments, 0))
            return false;

        started.add (process.release());
        return true;
    }

    bool launch (const juce::StringArray& arguments)
    {
        return launcherOverride ? launcherOverride (arguments) : startProcess (arguments);
    }
}

bool isHostActive()
{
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

        if (area > 0 && area >= largestOverlap)
        {
            largestOverlap = area;
            found = display;
        }
    }

    if (found.has_value())
        return found;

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
    const auto text = address.toString (true);

    if (! (text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://")))
        return false;

    return launch ({ opener, text });
}

bool openFolder (const juce::File& folder)
{
    return folder.isDirectory() && launch ({ opener, folder.getFullPathName() });
}

void setLauncherForTests (Launcher launcher)
{
    launcherOverride = std::move (launcher);
}

void copyTextToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String getTextFromClipboard()
{
    return juce::SystemClipboard::getTextFromClipboard();
}
}
