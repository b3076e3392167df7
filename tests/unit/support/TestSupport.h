#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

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

/** Runs the message loop until the condition holds (true) or the time is up (false). */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);

/** Processor time of the calling thread in milliseconds: for bounds on work that other
    programs on a busy machine must not stretch. */
double threadCpuMilliseconds();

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
