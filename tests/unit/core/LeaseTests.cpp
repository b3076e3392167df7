#include "core/Lease.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (Lease, UsesReachTheLentObjectUntilItIsTakenBackThenNone)
{
    int lent = 1;
    corvel::Lease<int> lease (lent);

    EXPECT_FALSE (lease.isWanted());
    EXPECT_TRUE (lease.use ([] (int& object) { object = 2; }));
    EXPECT_EQ (lent, 2);

    lease.takeBack();

    EXPECT_TRUE (lease.isWanted());
    EXPECT_FALSE (lease.use ([] (int&) { ADD_FAILURE() << "used after it was taken back"; }));
    EXPECT_EQ (lent, 2);
}

TEST (Lease, TakingBackWaitsForTheUseUnderWay)
{
    int lent = 1;
    corvel::Lease<int> lease (lent);
    juce::WaitableEvent inside, release;
    std::atomic<bool> takenBack { false }, takenBackDuringUse { false };

    std::thread worker ([&]
    {
        lease.use ([&] (int& object)
        {
            inside.signal();
            release.wait (-1);
            takenBackDuringUse = takenBack.load();
            object = 3;
        });
    });

    inside.wait (-1);
    std::thread owner ([&]
    {
        lease.takeBack();
        takenBack = true;
    });

    // The worker can see that it is wanted while it still holds the object; the pause only
    // gives a takeBack that did not wait the chance to show it.
    while (! lease.isWanted())
        std::this_thread::yield();

    juce::Thread::sleep (20);
    release.signal();
    worker.join();
    owner.join();

    EXPECT_FALSE (takenBackDuringUse);
    EXPECT_TRUE (takenBack);
    EXPECT_EQ (lent, 3);
    EXPECT_FALSE (lease.use ([] (int&) {}));
}
