/*
 * Checks a broadcaster that hands each send to its subscribers on the message thread. The later
 * subscriber hears first. A subscription ends when it is reset, destroyed or moved from, and a
 * callback may end its own subscription during a send. A subscription may also be reset after its
 * broadcaster is gone. A send from another thread is posted to the message thread and dropped if
 * detach runs before it arrives.
 */
#include "core/MessageThreadBroadcaster.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

TEST (MessageThreadBroadcaster, SubscribersHearLastFirstUntilTheirSubscriptionGoes)
{
    corvel::MessageThreadBroadcaster<const juce::String&, int> event;
    juce::StringArray heard;

    auto first = event.subscribeOnMessageThread ([&] (const juce::String& s, int i) { heard.add ("first " + s + juce::String (i)); });
    auto second = std::make_unique<corvel::ScopedSubscription> (
        event.subscribeOnMessageThread ([&] (const juce::String& s, int i) { heard.add ("second " + s + juce::String (i)); }));

    event.send ("a", 1);
    second.reset();
    event.send ("b", 2);

    // A subscription handed over keeps hearing; the one it came from holds nothing.
    corvel::ScopedSubscription moved (std::move (first));
    EXPECT_FALSE (first.isSubscribed());
    event.send ("c", 3);
    moved.reset();
    event.send ("d", 4);

    // Trace: both hear a, second first; after second's reset only first hears b; c reaches the
    // moved-to subscription; d reaches nobody.
    EXPECT_EQ (heard.joinIntoString (","), "second a1,first a1,first b2,first c3");
}

TEST (MessageThreadBroadcaster, ACallbackMayEndItsOwnSubscriptionAndOneMayOutliveTheBroadcaster)
{
    int heard = 0;
    corvel::ScopedSubscription outliving;

    {
        corvel::MessageThreadBroadcaster<> event;
        corvel::ScopedSubscription own;
        own = event.subscribeOnMessageThread ([&] { ++heard; own.reset(); });
        outliving = event.subscribeOnMessageThread ([&] { ++heard; });

        event.send();
        event.send();
    }

    // Three calls: own hears the first send and then ends itself, while outliving hears both
    // sends.
    EXPECT_EQ (heard, 3);
    outliving.reset();
}

TEST (MessageThreadBroadcaster, ASendOffTheMessageThreadArrivesThereAndNotAfterDetaching)
{
    corvel::MessageThreadBroadcaster<int> event;
    juce::Array<int> heard;
    bool onMessageThread = true;

    auto subscription = event.subscribeOnMessageThread ([&] (int i)
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        heard.add (i);
    });

    std::thread ([&] { event.send (1); }).join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return heard.size() == 1; }));

    std::thread ([&] { event.send (2); }).join();
    event.detach();
    // The second send was posted before detach, so running it must deliver nothing and heard stays
    // {1}.
    ASSERT_TRUE (runMessagesPostedSoFar());

    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (heard, juce::Array<int> { 1 });
}
