#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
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

/** Starts JUCE's timer thread, which then lives as long as the process, as a host's does: a
    test counting its wake-ups may run alone, where nothing else has started it. Message thread.
    True once the thread runs. */
bool startJuceTimerThread();

/** Lets them run until the condition holds, for at most the timeout (a busy machine may delay
    a timer well past its interval). True when the condition held. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

/** Runs every message posted before the call (JUCE's queue runs them in order, so a marker
    posted now runs after them), for at most the timeout: for asynchronous clicks and updates,
    which a fixed pump may leave queued on a busy machine. True when the marker ran. */
bool runMessagesPostedSoFar (int timeoutMilliseconds = 5000);

/** Processor time of the calling thread in milliseconds: for bounds on work that other
    programs on a busy machine must not stretch. */
double threadCpuMilliseconds();

/** The threads of this process now. (Names cannot tell them apart: the system refuses a
    thread name longer than 15 bytes, so JUCE's longer names are never set.) */
int countThreads();

/** The threads of this process that carry the given name (15 bytes at most). */
int countThreadsNamed (const juce::String& name);

/** Writes past this many bytes fail for the lifetime of the object, as on a nearly full disk
    (the size-limit signal is ignored, so a write just reports the error). */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (long long bytes);
    ~ScopedFileSizeLimit();

private:
    long long previousSoft, previousHard;
    void (*previousHandler) (int);
};

/** Makes a folder read-only for the calling thread for the lifetime of the object, also when
    the tests run as root: the thread then gives up its right to override file permissions,
    and takes it back afterwards. */
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folder);
    ~ScopedReadOnlyFolder();

    /** True when creating a file in the folder really fails. */
    bool isReadOnly() const;

private:
    juce::File folder;
    bool droppedOverride = false;
};

/** A full disk at a folder for the calling thread, for the lifetime of the object: the thread
    moves into a mount namespace of its own (the other threads keep seeing the folder as it
    was), where a small memory file system is mounted on the folder; fill() then takes its last
    bytes. Mounting needs root, as CI runs the tests; isMounted says whether it was had. */
class ScopedFullDisk
{
public:
    explicit ScopedFullDisk (const juce::File& folder);
    ~ScopedFullDisk();

    bool isMounted() const noexcept { return mounted; }
    /** Writes a file into the folder until the disk refuses more; true when it says it is full. */
    bool fill();

private:
    juce::File folder;
    int processNamespace = -1;
    bool entered = false, mounted = false;
};

/** JUCE objects need a message manager: one for the whole test program, created on the main
    thread before any test runs. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
}
