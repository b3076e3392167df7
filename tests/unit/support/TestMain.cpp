#include "unit/support/TestSupport.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Nothing a test does may reach the real home or system folders.
    shardex::test::ScopedTestFolders processFolders;
    ::testing::AddGlobalTestEnvironment (new shardex::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
