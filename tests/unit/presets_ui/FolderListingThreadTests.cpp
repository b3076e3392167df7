/*
 * Tests a worker thread that lists folders through a given lister and hands each listing to a
 * callback on the message thread. HeldLister makes a lister that blocks until released, so tests
 * can request folders while one is still being listed, or destroy the thread while the lister is
 * stuck. The tests check hand-over order, merged requests, that the thread stops when nothing is
 * left, that an owner destroyed mid-listing returns quickly and hands nothing over, that a
 * callback may delete its owner, and that partial results arrive first.
 */
#include "unit/support/ThreadWakeUps.h"
#include "unit/support/TestSupport.h"

#include "presets_ui/FolderListingThread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>

using namespace shardex::test;
using corvel::FolderListingThread;

namespace
{
/** A lister that records what it lists and on which thread, and holds the first listing
    until released. Everything it touches is shared, as a lister that may be let go must. */
struct HeldLister
{
    struct State
    {
        // Manual-reset events: once released is signalled it stays signalled, so every listing
        // after the release passes straight through.
        juce::WaitableEvent entered { true }, released { true };
        std::atomic<bool> returned { false };
        std::mutex mutex;
        juce::StringArray threadNames;
    };

    FolderListingThread::Lister make() const
    {
        // Captures the shared state by value, so the lister keeps it alive after the thread's
        // owner is gone.
        return [s = state] (const juce::File& folder, const std::function<bool()>&, const FolderListingThread::SoFar&)
        {
            char name[32] = {};
            // Records the name of the thread the listing runs on, to be checked against the name
            // given to FolderListingThread.
            pthread_getname_np (pthread_self(), name, sizeof (name));

            {
                const std::lock_guard<std::mutex> guard (s->mutex);
                s->threadNames.add (name);
            }

            // Deaf to shouldStop, as a read that blocks is.
            s->entered.signal();
            s->released.wait (-1);
            s->returned = true;
            // Each listing yields one child named "listed", which the callback checks.
            return juce::Array<juce::File> { folder.getChildFile ("listed") };
        };
    }

    std::shared_ptr<State> state = std::make_shared<State>();
};
}

TEST (FolderListingThread, HandsListingsOverInRequestOrderOnTheMessageThreadThenStops)
{
    HeldLister lister;
    juce::StringArray handedOver;
    std::unique_ptr<FolderListingThread> listings;
    const juce::File a ("/a"), b ("/b"), c ("/c"), d ("/d");

    listings = std::make_unique<FolderListingThread> ("Bank listing", [&] (const juce::File& folder, const juce::Array<juce::File>& found)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        EXPECT_EQ (found, juce::Array<juce::File> { folder.getChildFile ("listed") });
        handedOver.add (folder.getFileName());

        // Asked for from the last callback, when the thread has nothing left: listed all the same.
        if (handedOver == juce::StringArray ({ "a", "b", "c", "a" }))
            listings->request (d);
    }, lister.make());

    // Nothing has been asked for yet, so no thread is running.
    EXPECT_FALSE (listings->isBusy());
    EXPECT_FALSE (listings->isRunning());

    // "a" is being listed while the others wait: a waiting one is listed once, the one being
    // listed again.
    listings->request (a);
    // Waits until "a" is inside the lister, so the next requests arrive while it is busy.
    ASSERT_TRUE (lister.state->entered.wait (10000));
    listings->request (b);
    listings->request (c);
    // b is already waiting and is not queued twice; a is being listed, so it is queued again after
    // c.
    listings->request (b);
    listings->request (a);
    EXPECT_TRUE (listings->isBusy());
    EXPECT_TRUE (listings->isRunning());
    lister.state->released.signal();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! listings->isBusy(); }, 30000));
    // The five names show b merged, a listed twice and d, which was asked for from the callback.
    EXPECT_EQ (handedOver, juce::StringArray ({ "a", "b", "c", "a", "d" }));
    EXPECT_FALSE (listings->isRunning()) << "nothing left to list: the thread waits for nothing";
    // Linux takes names of at most 15 bytes.
    EXPECT_EQ (lister.state->threadNames, juce::StringArray ({ "Bank listing", "Bank listing", "Bank listing", "Bank listing", "Bank listing" }));
}

TEST (FolderListingThread, AListingThatBlocksIsLetGoWhenItsOwnerGoesAndHandsNothingOver)
{
    HeldLister lister;
    std::atomic<int> handedOver { 0 };
    const int before = threadsOfThisProcess();

    auto listings = std::make_unique<FolderListingThread> ("Blocked listing", [&] (const juce::File&, const juce::Array<juce::File>&) { ++handedOver; },
                                                           lister.make());
    listings->request (juce::File ("/blocked"));
    // Waits until the lister is blocked before the owner is destroyed.
    ASSERT_TRUE (lister.state->entered.wait (10000));

    // Bounded by the worker's short wait, never by the listing, and nothing is killed.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    listings.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    // The lister is still blocked when reset returns, so the thread was let go rather than waited
    // for.
    EXPECT_FALSE (lister.state->returned);

    lister.state->released.signal();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return lister.state->returned.load(); }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return threadsOfThisProcess() <= before; })) << "the thread let go ends on its own";
    // Extra pumping gives any late hand-over a chance to arrive; none may.
    pumpMessages (50);
    EXPECT_EQ (handedOver, 0);
}

TEST (FolderListingThread, ACallbackThatDeletesItsOwnerEndsTheHandingOver)
{
    HeldLister lister;
    // Released before any request, so no listing blocks.
    lister.state->released.signal();
    int handedOver = 0;
    std::unique_ptr<FolderListingThread> listings;

    listings = std::make_unique<FolderListingThread> ("Listing", [&] (const juce::File&, const juce::Array<juce::File>&)
    {
        ++handedOver;
        // Destroys the thread from inside its own callback.
        listings.reset();
    }, lister.make());

    for (auto* path : { "/a", "/b", "/c" })
        listings->request (juce::File (path));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return listings == nullptr; }));
    pumpMessages (50);
    // Three folders were requested but only one was handed over, because deleting the owner drops
    // the rest.
    EXPECT_EQ (handedOver, 1);
}

TEST (FolderListingThread, WhatAListerFoundSoFarArrivesBeforeItsListing)
{
    auto released = std::make_shared<juce::WaitableEvent> (true);
    juce::StringArray heard;
    FolderListingThread listings ("TestListing",
                                  [&] (const juce::File&, const juce::Array<juce::File>& found) { heard.add ("listed " + juce::String (found.size())); },
                                  [released] (const juce::File& folder, const std::function<bool()>&, const FolderListingThread::SoFar& soFar)
                                  {
                                      // Reports one child before blocking, then returns two once
                                      // released.
                                      soFar ({ folder.getChildFile ("a") });
                                      released->wait (-1);
                                      return juce::Array<juce::File> { folder.getChildFile ("a"), folder.getChildFile ("b") };
                                  });
    // Set after construction but before the request, so the partial result is heard.
    listings.onPartlyListed = [&] (const juce::File&, const juce::Array<juce::File>& found) { heard.add ("so far " + juce::String (found.size())); };

    listings.request (juce::File ("/nowhere/bank"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! heard.isEmpty(); }));
    EXPECT_EQ (heard.joinIntoString (","), "so far 1");
    EXPECT_TRUE (listings.isBusy()) << "busy until the listing itself is in";

    released->signal();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! listings.isBusy(); }));
    EXPECT_EQ (heard.joinIntoString (","), "so far 1,listed 2");
}
