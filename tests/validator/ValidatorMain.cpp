// The validator: loads the built VST3 and LV2 through JUCE's own hosting classes, as a host
// would, and puts them through what hosts and plug-in validators do to a plug-in. No code of
// the plug-in is linked into this program.

#include "HostedPlugin.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace shardex::validator
{
namespace
{
juce::File root;

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The hosted plug-in writes its settings, presets and wavetables: keep them in a
        // temporary folder.
        root = juce::File::createTempFile ("shardex-validator");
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

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
}

juce::File sandboxRoot() { return root; }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new shardex::validator::JuceEnvironment());
    return RUN_ALL_TESTS();
}
