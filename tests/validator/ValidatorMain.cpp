// The validator: loads the built VST3 and LV2 through JUCE's own hosting classes, as a host
// would, and puts them through what hosts and plug-in validators do to a plug-in. No code of
// the plug-in is linked into this program.

#include "HostedPlugin.h"
#include "SandboxEnvironment.h"
#include "unit/support/JuceAssertionWatch.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>


namespace shardex::validator
{
namespace
{
shardex::hosting::SandboxEnvironment* environment = nullptr;
}

juce::File sandboxRoot() { return environment->getRoot(); }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // The plug-in's assertions: the host's own JUCE asserts nothing.
    shardex::test::juceassertions::watchGoogleTests();
    shardex::validator::environment = new shardex::hosting::SandboxEnvironment ("shardex-validator");
    ::testing::AddGlobalTestEnvironment (shardex::validator::environment);
    return RUN_ALL_TESTS();
}
