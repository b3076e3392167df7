#include "unit/support/BareProcessor.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace shardex::test;

namespace
{
std::atomic<bool> messageRanInsideConstructor { false };

/** A processor whose construction takes a while and posts a message half-way through, as a
    product adding its parameters gives the message thread's timers time to fire. */
struct SlowlyBuiltProcessor : BareProcessor
{
    SlowlyBuiltProcessor()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { ran->store (true); });
        juce::Thread::sleep (300);
        messageRanInsideConstructor = ran->load();
    }
};
}

// Hosts build the plug-in on their own thread while its message thread runs timers, such as
// the parameter tree's flush timer, which walks the tree's parameters as the product adds them.
TEST (ProcessorConstruction, TheMessageThreadWaitsWhileAnotherThreadBuildsTheProcessor)
{
    ScopedTestFolders folders;
    std::unique_ptr<SlowlyBuiltProcessor> processor;
    std::atomic<bool> built { false };

    juce::Thread::launch ([&]
    {
        processor = corvel::createPluginInstance<SlowlyBuiltProcessor>();
        built = true;
    });

    while (! built)
        pumpMessages (10);

    EXPECT_FALSE (messageRanInsideConstructor.load());
    ASSERT_NE (processor, nullptr);
    EXPECT_TRUE (processor->getParameterTree().state.isValid());

    // Built: the message thread runs again.
    auto ranAfterwards = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([ranAfterwards] { ranAfterwards->store (true); });
    pumpMessages (50);
    EXPECT_TRUE (ranAfterwards->load());
}
