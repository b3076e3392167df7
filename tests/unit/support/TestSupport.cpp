#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

namespace shardex::test
{
static const char* const folderVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                               "SHARDEX_SYSTEM_DATA_DIR", "SHARDEX_UPDATE_SERVER",
                                               "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

ScopedTestFolders::ScopedTestFolders()
{
    for (auto* v : folderVariables)
        if (auto* value = std::getenv (v))
            saved.set (v, value);

    root = juce::File::createTempFile ("shardex-test");
    root.createDirectory();
    config = root.getChildFile ("config");
    userData = root.getChildFile ("data");
    systemData = root.getChildFile ("system");

    for (auto* v : folderVariables)
        ::unsetenv (v);

    ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    ::setenv ("SHARDEX_SYSTEM_DATA_DIR", systemData.getFullPathName().toRawUTF8(), 1);
    ::setenv ("LANG", "en_GB.UTF-8", 1);
}

ScopedTestFolders::~ScopedTestFolders()
{
    for (auto* v : folderVariables)
    {
        if (saved.containsKey (v))
            ::setenv (v, saved[v].toRawUTF8(), 1);
        else
            ::unsetenv (v);
    }

    root.deleteRecursively();
}

ScopedEnv::ScopedEnv (const char* n, const char* value) : name (n)
{
    auto* old = std::getenv (n);
    hadValue = old != nullptr;
    previous = hadValue ? juce::String (old) : juce::String();

    if (value != nullptr)
        ::setenv (n, value, 1);
    else
        ::unsetenv (n);
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue)
        ::setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        ::unsetenv (name.toRawUTF8());
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages (5);
    }

    return true;
}

ScopedStderrCapture::ScopedStderrCapture() : previous (std::cerr.rdbuf (captured.rdbuf())) {}

ScopedStderrCapture::~ScopedStderrCapture() { std::cerr.rdbuf (previous); }

bool ScopedStderrCapture::sawJuceAssertion() const
{
    return captured.str().find ("JUCE Assertion failure") != std::string::npos;
}

bool ScopedStderrCapture::sawJuceAssertionIfDebugBuild() const
{
   #if JUCE_DEBUG
    return sawJuceAssertion();
   #else
    return true;
   #endif
}

namespace
{
    // JUCE objects need a message manager: one for the whole test program, created on the
    // main thread before any test runs.
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Nothing a test does may reach the real home or system folders.
    shardex::test::ScopedTestFolders processFolders;
    ::testing::AddGlobalTestEnvironment (new shardex::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
