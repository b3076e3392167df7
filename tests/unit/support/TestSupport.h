#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace shardex::test
{
/** Points every folder the plug-in may touch into a fresh temporary directory for the
    lifetime of the object, and restores the previous environment afterwards. */
class ScopedTestFolders
{
public:
    ScopedTestFolders();
    ~ScopedTestFolders();

    juce::File root, config, userData, systemData;

    juce::File settingsFile() const { return config.getChildFile ("Quenby/Shardex/Shardex.settings"); }

private:
    juce::StringPairArray saved;
};

/** Sets an environment variable for the lifetime of the object. */
class ScopedEnv
{
public:
    ScopedEnv (const char* name, const char* value);
    ~ScopedEnv();

private:
    juce::String name, previous;
    bool hadValue;
};

/** Lets queued messages, timers and async updates run for a while. */
void pumpMessages (int milliseconds);

/** Lets them run until the condition holds, for at most the timeout (a busy machine may delay
    a timer well past its interval). True when the condition held. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

/** Captures what is printed to std::cerr (where JUCE prints its assertions) while it lives. */
class ScopedStderrCapture
{
public:
    ScopedStderrCapture();
    ~ScopedStderrCapture();

    std::string text() const { return captured.str(); }
    bool sawJuceAssertion() const;

    /** What a test of a deliberate assertion checks: JUCE asserts in debug builds only, so
        there the text must hold its message; a release build checks the behaviour alone. */
    bool sawJuceAssertionIfDebugBuild() const;

private:
    std::ostringstream captured;
    std::streambuf* previous;
};
}
