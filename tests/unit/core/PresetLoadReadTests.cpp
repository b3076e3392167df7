// A load reads its file on a thread of its own with no lock held: a file whose read does not
// answer (a share that went away) leaves the sound, the name and the host's state calls alone,
// a later load replaces it, a late read ends the load on the message thread, and however often
// such a file is picked it holds one thread.

#include "unit/support/PresetTestSupport.h"

#include "core/presets/PresetFileRead.h"
#include "core/presets/PresetReadHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

using namespace shardex::test;

namespace
{
/** Holds the reads of chosen files until the test lets them go: a disk that does not answer. */
class HeldReads
{
public:
    HeldReads() { corvel::PresetFileRead::setReaderForTests (&read); }

    ~HeldReads()
    {
        releaseAll();
        corvel::PresetFileRead::setReaderForTests (nullptr);
    }

    void hold (const juce::File& file)
    {
        const std::lock_guard<std::mutex> guard (state().lock);
        state().held.insert (file.getFullPathName().toStdString());
    }

    void release (const juce::File& file)
    {
        const std::lock_guard<std::mutex> guard (state().lock);
        state().held.erase (file.getFullPathName().toStdString());
        state().changed.notify_all();
    }

    void releaseAll()
    {
        const std::lock_guard<std::mutex> guard (state().lock);
        state().held.clear();
        state().changed.notify_all();
    }

    /** Waits until that many reads wait in a held file. */
    bool waitUntilWaiting (int count)
    {
        std::unique_lock<std::mutex> held (state().lock);
        return state().changed.wait_for (held, std::chrono::seconds (10), [count] { return state().waiting >= count; });
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        std::set<std::string> held;
        int waiting = 0;
    };

    // Never destroyed: a read let go may still wait in it when the program ends.
    static State& state()
    {
        static auto* s = new State();
        return *s;
    }

    static corvel::plainfiles::ReadBytes read (const char* path, std::int64_t maxBytes)
    {
        {
            std::unique_lock<std::mutex> held (state().lock);

            if (state().held.count (path) > 0)
            {
                ++state().waiting;
                state().changed.notify_all();
                state().changed.wait (held, [path] { return state().held.count (path) == 0; });
                --state().waiting;
            }
        }

        return corvel::plainfiles::readRegular (path, maxBytes);
    }
};

/** The wait a load gives its read before it ends later, for one test. */
struct ScopedLoadWait
{
    explicit ScopedLoadWait (int ms) { corvel::PresetReadHandOff::setWaitMsForTests (ms); }
    ~ScopedLoadWait() { corvel::PresetReadHandOff::setWaitMsForTests (10000); }
};

struct LoadWorld : PresetWorld
{
    LoadWorld()
    {
        x = writePreset (user.getChildFile ("X.qzpreset"), "dry=\"-11\"");
        y = writePreset (user.getChildFile ("Y.qzpreset"), "dry=\"-22\"");
        z = writePreset (user.getChildFile ("Z.qzpreset"), "dry=\"-33\"");
        start();
        current().loadPresetFile (x, nullptr);
    }

    corvel::CurrentPreset& current() { return manager().getCurrentPreset(); }
    juce::String name() { return juce::File (current().getPath()).getFileNameWithoutExtension(); }

    juce::String savedPresetName()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* lastPreset = root != nullptr ? root->getChildByName ("lastPreset") : nullptr;
        return lastPreset != nullptr ? lastPreset->getStringAttribute ("path").upToLastOccurrenceOf (".", false, false) : juce::String();
    }

    juce::File x, y, z;
};
}

TEST (PresetLoadRead, AHostSavesAtOnceWhileTheMessageThreadWaitsForAReadThatDoesNotAnswer)
{
    ScopedLoadWait wait (3000);
    HeldReads reads;
    LoadWorld w;
    reads.hold (w.y);

    // The host saves its project while the message thread waits for Y's read.
    std::atomic<double> saveMs { -1.0 };
    juce::String savedName;
    std::thread host ([&]
    {
        reads.waitUntilWaiting (1);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        savedName = w.savedPresetName();
        saveMs = juce::Time::getMillisecondCounterHiRes() - started;
        reads.release (w.y);
    });

    w.current().loadPresetFile (w.y, nullptr);
    host.join();

    EXPECT_LT (saveMs.load(), 1000.0) << "the host's save waited for the read";
    EXPECT_EQ (savedName, "X") << "what was in use while the read was on its way";
    EXPECT_EQ (w.name(), "Y") << "the read came within the wait: the load ended at once";
    EXPECT_NEAR (w.value ("dry"), -22.0f, 1.0e-4f);
}

TEST (PresetLoadRead, ALateReadEndsTheLoadOnTheMessageThreadUnlessAnotherLoadCameFirst)
{
    ScopedLoadWait wait (50);
    HeldReads reads;
    LoadWorld w;
    auto& undo = w.processor->getUndoManager();
    undo.clearUndoHistory();

    // Pending: the sound and the name stay as they were.
    reads.hold (w.y);
    w.current().loadPresetFile (w.y, &undo);
    EXPECT_EQ (w.name(), "X");
    EXPECT_NEAR (w.value ("dry"), -11.0f, 1.0e-4f);
    EXPECT_FALSE (undo.canUndo());

    // A later load replaces it: Y's read, once it comes, changes nothing.
    w.current().loadPresetFile (w.z, &undo);
    EXPECT_EQ (w.name(), "Z");
    reads.release (w.y);
    runMessagesPostedSoFar();
    pumpMessages (100);
    EXPECT_EQ (w.name(), "Z");
    EXPECT_NEAR (w.value ("dry"), -33.0f, 1.0e-4f);

    // Left alone, a late read ends the load later, as one undo step.
    reads.hold (w.y);
    w.current().loadPresetFile (w.y, &undo);
    EXPECT_EQ (w.name(), "Z");
    reads.release (w.y);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return w.name() == "Y"; }));
    EXPECT_NEAR (w.value ("dry"), -22.0f, 1.0e-4f);
    ASSERT_TRUE (w.processor->getUndoHistory().undo());
    EXPECT_EQ (w.name(), "Z");

    // A restore that comes while a read is on its way wins over it.
    juce::MemoryBlock state;
    w.processor->getStateInformation (state);
    reads.hold (w.x);
    w.current().loadPresetFile (w.x, nullptr);
    w.processor->setStateInformation (state.getData(), (int) state.getSize());
    reads.release (w.x);
    runMessagesPostedSoFar();
    pumpMessages (100);
    EXPECT_EQ (w.name(), "Z");
    EXPECT_NEAR (w.value ("dry"), -33.0f, 1.0e-4f);
}

TEST (PresetLoadRead, AFileWhoseReadNeverReturnsHoldsOneThreadAndTheInstanceClosesAtOnce)
{
    ScopedLoadWait wait (20);
    HeldReads reads;
    const auto threadsBefore = corvel::PresetFileRead::getNumReadsUnderWay();

    {
        LoadWorld w;
        reads.hold (w.y);

        for (int pick = 0; pick < 5; ++pick)
            w.current().loadPresetFile (w.y, nullptr);

        ASSERT_TRUE (reads.waitUntilWaiting (1));
        EXPECT_EQ (corvel::PresetFileRead::getNumReadsUnderWay(), threadsBefore + 1);
        EXPECT_EQ (w.name(), "X");

        // A second instance picking the same dead file joins the same read.
        auto second = corvel::createPluginInstance<FrameworkProcessor>();
        second->getPresetManager()->getCurrentPreset().loadPresetFile (w.y, nullptr);
        EXPECT_EQ (corvel::PresetFileRead::getNumReadsUnderWay(), threadsBefore + 1);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        second.reset();
        w.processor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << "closing waited for the read";
    }

    // Let go by every instance: once it returns, the read ends without them.
    reads.releaseAll();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return corvel::PresetFileRead::getNumReadsUnderWay() == threadsBefore; }));
}
