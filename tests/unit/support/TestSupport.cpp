#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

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

void JuceEnvironment::SetUp()
{
    initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

void JuceEnvironment::TearDown()
{
    initialiser.reset();
}
}
