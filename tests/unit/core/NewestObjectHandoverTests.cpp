#include "unit/support/TestSupport.h"

#include "core/NewestObjectHandover.h"

#if ! SHARDEX_UNDER_THREAD_SANITIZER
 #include "unit/support/RealtimeProbe.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace shardex::test;
using corvel::InstanceTick;
using corvel::NewestObjectHandover;

namespace
{
std::atomic<int> liveObjects { 0 };
std::atomic<int> freedOffTheOwner { 0 };
std::thread::id ownerThread;

/** A published object: its serial in every cell, which a reader finds whole or not at all;
    it notes a destruction off the owner's thread. */
struct Snapshot
{
    explicit Snapshot (int s) : serial (s), cells (64, s) { ++liveObjects; }

    ~Snapshot()
    {
        --liveObjects;

        if (std::this_thread::get_id() != ownerThread)
            ++freedOffTheOwner;
    }

    bool isWhole() const noexcept
    {
        for (auto c : cells)
            if (c != serial)
                return false;

        return true;
    }

    const int serial;
    std::vector<int> cells;
    std::atomic<int> readByReader { 0 }; // the reader's only writes
};

struct HandoverFixture : ::testing::Test
{
    HandoverFixture()
    {
        ownerThread = std::this_thread::get_id();
        liveObjects = 0;
        freedOffTheOwner = 0;
    }

    InstanceTick tick { InstanceTick::processorRestIntervalMs };
    std::vector<int> shownBeforeFreeing;
    NewestObjectHandover<Snapshot> handover { registration, [this] (Snapshot& s) { shownBeforeFreeing.push_back (s.serial); } };
    InstanceTick::Registration registration { tick, [this]
    {
        handover.freeRetired();
        return false;
    } };
};
}

// The reader keeps what it took until something newer comes; what it let go of, and what was
// replaced before it was taken, is freed on the owner's thread, shown to the owner first, and
// only when the owner frees: the reader's tick request has the tick do it.
TEST_F (HandoverFixture, TheReaderTakesTheNewestAndTheOwnerFreesTheRest)
{
    tick.tickNow();
    EXPECT_EQ (handover.getPublished(), nullptr);

    handover.publish (std::make_unique<Snapshot> (1));
    handover.publish (std::make_unique<Snapshot> (2)); // 1 never taken
    EXPECT_EQ (handover.getPublished()->serial, 2);
    EXPECT_EQ (handover.getInUse(), nullptr);
    EXPECT_EQ (liveObjects.load(), 2);

    std::thread ([&] { EXPECT_EQ (handover.acquire()->serial, 2); }).join();
    EXPECT_EQ (handover.getInUse()->serial, 2);

    handover.publish (std::make_unique<Snapshot> (3));
    // Until the reader comes back it holds 2, which the owner may still read.
    EXPECT_EQ (handover.getInUse()->serial, 2);

    std::thread ([&]
    {
        EXPECT_EQ (handover.acquire()->serial, 3);
        EXPECT_EQ (handover.acquire()->serial, 3);
        EXPECT_EQ (handover.getAcquired()->serial, 3);
    }).join();

    // The reader freed nothing; the tick it asked for frees 1 and 2.
    EXPECT_EQ (liveObjects.load(), 3);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return liveObjects.load() == 1; }));
    std::sort (shownBeforeFreeing.begin(), shownBeforeFreeing.end());
    EXPECT_EQ (shownBeforeFreeing, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (freedOffTheOwner.load(), 0);

    handover.clear();
    EXPECT_EQ (liveObjects.load(), 0);
    EXPECT_EQ (handover.getPublished(), nullptr);
}

// Without a tick the retired objects wait for the owner; the destructor frees everything.
TEST_F (HandoverFixture, WithoutATickRetiredObjectsWaitForTheOwner)
{
    {
        NewestObjectHandover<Snapshot> plain;
        plain.publish (std::make_unique<Snapshot> (1));
        std::thread ([&] { plain.acquire(); }).join();
        plain.publish (std::make_unique<Snapshot> (2));
        std::thread ([&] { plain.acquire(); }).join();
        plain.publish (std::make_unique<Snapshot> (3));
        EXPECT_EQ (liveObjects.load(), 3);

        plain.freeRetired();
        EXPECT_EQ (liveObjects.load(), 2); // 2 in use, 3 offered
    }

    EXPECT_EQ (liveObjects.load(), 0);
    EXPECT_EQ (freedOffTheOwner.load(), 0);
}

#if ! SHARDEX_UNDER_THREAD_SANITIZER
// Taking a new object and letting go of the old one neither locks nor allocates.
TEST_F (HandoverFixture, TheReaderTakesNoLockAndNoAllocation)
{
    tick.tickNow();
    int allocations = -1, locks = -1;

    for (int i = 0; i < 20; ++i)
    {
        handover.publish (std::make_unique<Snapshot> (i));

        std::thread audio ([&]
        {
            const ScopedRealtimeProbe probe;

            for (int block = 0; block < 10; ++block)
                handover.acquire();

            allocations = probe.allocations();
            locks = probe.locks();
        });
        audio.join();

        ASSERT_EQ (allocations, 0);
        ASSERT_EQ (locks, 0);
    }

    handover.freeRetired();
    EXPECT_EQ (liveObjects.load(), 1);
}
#endif

// A reader going through blocks while the owner publishes, reads and frees: every object the
// reader takes is whole and newer than the last, the owner's reads are of live objects, and
// nothing is ever freed on the reader.
TEST_F (HandoverFixture, ReaderAndOwnerRunTogether)
{
    tick.tickNow();
    constexpr int publications = 3000;
    std::atomic<bool> done { false };
    std::atomic<int> faults { 0 };

    std::thread reader ([&]
    {
        int last = 0;

        while (! done.load())
        {
            if (auto* s = handover.acquire())
            {
                if (! s->isWhole() || s->serial < last)
                    ++faults;

                last = s->serial;
                s->readByReader.fetch_add (1, std::memory_order_relaxed);
            }
        }
    });

    for (int i = 1; i <= publications; ++i)
    {
        handover.publish (std::make_unique<Snapshot> (i));

        if (auto* inUse = handover.getInUse(); inUse != nullptr && ! inUse->isWhole())
            ++faults;

        if (i % 7 == 0)
            handover.freeRetired();
    }

    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        auto* inUse = handover.getInUse();
        return inUse != nullptr && inUse->serial == publications;
    }));

    done = true;
    reader.join();
    handover.freeRetired();

    EXPECT_EQ (faults.load(), 0);
    EXPECT_EQ (freedOffTheOwner.load(), 0);
    EXPECT_EQ (liveObjects.load(), 1);
}
