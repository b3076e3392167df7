#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace shardex::hosting
{
/**
    For programs that host the built plug-in: the hosted plug-in writes its settings, presets
    and wavetables, so home, settings and data folders point into a temporary folder for the
    program's run, and JUCE runs on the main thread meanwhile.
*/
class SandboxEnvironment : public ::testing::Environment
{
public:
    explicit SandboxEnvironment (const char* name) : prefix (name) {}

    void SetUp() override
    {
        root = juce::File::createTempFile (prefix);
        root.createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser.reset();
        root.deleteRecursively();
    }

    const juce::File& getRoot() const noexcept { return root; }

private:
    const char* prefix;
    juce::File root;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
}
