#include "Harness.h"
#include "unit/support/RemoveTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace juce
{
// JUCE's own dispatch step (juce_linux_Messaging.cpp): false when nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace shardex::harness
{
namespace
{
    juce::File temporaryRoot;
    juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
    std::vector<std::function<void()>> exitCallbacks;

    void tearDownAtExit()
    {
        for (auto it = exitCallbacks.rbegin(); it != exitCallbacks.rend(); ++it)
            (*it)();

        exitCallbacks.clear();
        stopEnvironment();
    }
}

juce::File startEnvironment()
{
    if (juceInitialiser != nullptr)
        return temporaryRoot;

    temporaryRoot = juce::File::createTempFile ("shardex-harness");
    temporaryRoot.createDirectory();

    for (auto* v : { "XDG_DATA_DIRS", "SHARDEX_UPDATE_SERVER", "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        ::unsetenv (v);

    auto set = [] (const char* name, const char* child)
    {
        ::setenv (name, temporaryRoot.getChildFile (child).getFullPathName().toRawUTF8(), 1);
    };

    set ("HOME", "home");
    set ("XDG_CONFIG_HOME", "config");
    set ("XDG_DATA_HOME", "data");
    set ("SHARDEX_SYSTEM_DATA_DIR", "system");
    ::setenv ("LANG", "en_GB.UTF-8", 1);

    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    return temporaryRoot;
}

void atExit (std::function<void()> callback)
{
    // Registered once the caller's objects exist, so it runs before the static objects they
    // made (shared caches, JUCE's singletons' holders) are destroyed.
    if (exitCallbacks.empty())
        std::atexit (tearDownAtExit);

    exitCallbacks.push_back (std::move (callback));
}

void stopEnvironment()
{
    pumpMessages();
    delete juceInitialiser;
    juceInitialiser = nullptr;
    test::removeTree (temporaryRoot);
}

void pumpMessages()
{
    // Bounded: timers and messages that post others must not keep the caller here for ever.
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    for (int i = 0; i < 10000 && juce::Time::getMillisecondCounter() < end && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

juce::File emptyFolder (const juce::File& folder)
{
    test::removeTree (folder);
    folder.createDirectory();
    return folder;
}
}
