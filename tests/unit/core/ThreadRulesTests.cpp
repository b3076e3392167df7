// The thread rules the headers state are checked where they are written, in debug builds: a
// call that breaks one is a JUCE assertion at that call, not a hang or a race found later.

#include "core/LatencyReporter.h"
#include "core/Lease.h"
#include "core/MessageThreadBroadcaster.h"
#include "core/NewestObjectHandover.h"
#include "core/PendingValue.h"
#include "core/SharedReadThread.h"
#include "core/ThreadRules.h"
#include "core/params/TreeStateSync.h"
#include "core/platform/FolderScan.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/CurrentPreset.h"
#include "unit/support/FrameworkProcessor.h"
#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace shardex::test;
namespace threadrules = corvel::threadrules;

namespace
{
// Joins before returning, so callers may capture their locals by reference.
void onAnotherThread (const std::function<void()>& call)
{
    std::thread other (call);
    other.join();
}

/** On a host's audio thread, marked as the processor's block marks it. */
void asTheAudioThread (const std::function<void()>& call)
{
    onAnotherThread ([&]
    {
        // The scope marks this thread as the audio thread until the call returns.
        const threadrules::AudioThreadScope block;
        call();
    });
}

// The marks and assertions exist only in debug builds, so the expectations compare against this
// flag.
constexpr bool debugBuild =
   #if JUCE_DEBUG
    true;
   #else
    false;
   #endif
}

TEST (ThreadRules, TheProcessorsBlockMarksItsThreadAsTheAudioThreadWithoutAllocatingOrLocking)
{
    struct MarkSeen : FrameworkProcessor
    {
        void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { markSeen = threadrules::isAudioThread(); }
        bool markSeen = false;
    };

    auto p = corvel::createPluginInstance<MarkSeen>();
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    // These sentinels are overwritten only if the lambda runs to the end, so a lambda that stops
    // early fails the checks.
    int allocations = -1, locks = -1;
    bool markedAfter = true;

    // A host's audio thread, fresh: the mark's first use on it.
    onAnotherThread ([&]
    {
        // The probe counts allocations and locks on this thread during the block; it covers the
        // mark's first use on a fresh thread, where the setup must also stay free of both.
        const ScopedRealtimeProbe probe;
        p->processBlock (audio, midi);
        allocations = probe.allocations();
        locks = probe.locks();
        markedAfter = threadrules::isAudioThread();
    });

    // In a release build there is no mark, so the block sees false.
    EXPECT_EQ (p->markSeen, debugBuild);
    EXPECT_FALSE (markedAfter) << "the mark ends with the block";
    EXPECT_FALSE (threadrules::isAudioThread()) << "only the processing thread is marked";
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

TEST (ThreadRules, TheMessageThreadIsItselfAThreadHoldingItsLockOrNoneElse)
{
    EXPECT_TRUE (threadrules::isMessageThread());

    bool plainThread = true;
    onAnotherThread ([&] { plainThread = threadrules::isMessageThread(); });
    EXPECT_FALSE (plainThread);

    // As a Linux wrapper builds the editor on the host's thread.
    std::atomic<bool> locked { false }, done { false };
    // This thread holds the MessageManagerLock, and the lock is granted only while the test
    // thread, the message thread itself, dispatches messages. That is why the test pumps until the
    // other thread is done and joins it only afterwards.
    std::thread host ([&]
    {
        const juce::MessageManagerLock messageThreadKeptOut;
        locked = threadrules::isMessageThread();
        done = true;
    });

    EXPECT_TRUE (pumpMessagesUntil ([&] { return done.load(); }));
    host.join();
    EXPECT_TRUE (locked.load());
}

TEST (ThreadRules, ALeaseMarksTheThreadOfAUseSoTakingItBackFromThereIsCaught)
{
    int lent = 0, other = 0;
    corvel::Lease<int> lease (lent), otherLease (other);
    bool insideOwn = false, insideOuter = false, insideUnused = true;

    lease.use ([&] (int&)
    {
        otherLease.use ([&] (int&)
        {
            // Both flags are taken from inside the nested use: the inner lease is in use there,
            // and so is the outer one.
            insideOwn = threadrules::isInsideUseOf (&otherLease);
            insideOuter = threadrules::isInsideUseOf (&lease);
        });
    });

    // A use of the other lease alone doesn't mark this one.
    otherLease.use ([&] (int&) { insideUnused = threadrules::isInsideUseOf (&lease); });

    EXPECT_EQ (insideOwn, debugBuild);
    EXPECT_EQ (insideOuter, debugBuild) << "a use inside another keeps the outer one";
    EXPECT_FALSE (insideUnused);
    EXPECT_FALSE (threadrules::isInsideUseOf (&lease)) << "the mark ends with the use";
}

TEST (ThreadRules, ACallThatBreaksAWrittenRuleIsAnAssertionInDebug)
{
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    auto& tree = p->getParameterTree();
    auto reads = corvel::SharedReadThread::get();

    struct Case
    {
        const char* rule;
        std::function<void()> breakIt;
    };

    // Each case breaks the rule its text names; in debug builds the assertion is raised at that
    // call.
    const Case cases[] = {
        { "the tree's state written off the message thread, beside its flush timer",
          [&] { onAnotherThread ([&] { corvel::treestatesync::takeLiveValues (tree); }); } },
        { "a pending value taken off the message thread",
          [&] { corvel::PendingValue<int> value; onAnotherThread ([&] { (void) value.take(); }); } },
        { "an undo off the message thread",
          [&] { onAnotherThread ([&] { p->getUndoHistory().undo(); }); } },
        { "the interface's listeners told from the block",
          [&] { corvel::MessageThreadBroadcaster<int> event; asTheAudioThread ([&] { event.send (1); }); } },
        { "a read posted from the block",
          [&] { asTheAudioThread ([&] { reads->post ([] {}); }); } },
        { "the latency reported at once from the block",
          [&] { corvel::LatencyReporter reporter (*p, p->getTick()); asTheAudioThread ([&] { reporter.reportNow (0); }); } },
        { "retired objects freed by the reader",
          [&] { corvel::NewestObjectHandover<int> handover; asTheAudioThread ([&] { handover.freeRetired(); }); } },
        { "the preset's clean state kept without the state lock",
          [&] { p->getPresetManager()->getCurrentPreset().getDirtyTracker().markClean(); } },
        { "the host's first question asked holding the state lock, which the list check waits for",
          [&] { const juce::ScopedLock held (p->getStateLock()); (void) p->getNumPrograms(); } },
        { "a file looked at inside a lease's use",
          [&] { int lent = 0; corvel::Lease<int> lease (lent); lease.use ([] (int&) { corvel::safefiles::isRegularFile (juce::File ("/")); }); } },
        { "a file looked at holding a cache's lock, held for memory only",
          [&] { juce::CriticalSection cacheLock; const threadrules::MemoryOnlyLock held (cacheLock); corvel::safefiles::isRegularFile (juce::File ("/")); } },
        { "a folder looked at under a lock a host waits for",
          [&] {
              juce::CriticalSection hostsLock;
              // This registers the lock as one that no file call may be made under; the stamp then
              // looks at a folder while the lock is held.
              const threadrules::NoFileCallsUnder rule (hostsLock);
              const juce::ScopedLock held (hostsLock);
              corvel::folderscan::FolderStamp stamp;
              corvel::folderscan::FolderStamp::take ("/", stamp);
          } },
    };

    for (const auto& c : cases)
    {
        // Catches the JUCE assertions raised inside this scope, so an expected one doesn't stop
        // the run.
        const juceassertions::ScopedExpected assertions;
        c.breakIt();
        EXPECT_TRUE (assertions.sawOneIfDebugBuild()) << c.rule;
    }

    // The post case queued work on the shared read thread; waiting lets it finish before the
    // processor and the cases' locals are gone.
    EXPECT_TRUE (reads->waitUntilIdle (5000));
}
