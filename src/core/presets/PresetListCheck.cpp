#include "core/presets/PresetListCheck.h"
#include "core/Lease.h"
#include "core/SharedReadThread.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetLists.h"

#include <atomic>
#include <vector>

namespace corvel
{
/** What the owner and the reads share: the reads may run on after the owner went. */
struct PresetListCheck::Shared
{
    explicit Shared (PresetLists& lists) : lease (lists) {}

    struct Held
    {
        Request request;
        juce::uint64 mark;
    };

    Lease<PresetLists> lease;

    juce::CriticalSection lock;
    bool started = false;
    std::vector<Held> held;
    int requestsPending = 0;
    std::atomic<int> filesWaiting { 0 };
    // Signalled once started whenever no request is pending.
    juce::WaitableEvent idle { true };

    /** Under the lock. */
    void requestEnded()
    {
        if (--requestsPending == 0 && started)
            idle.signal();
    }
};

PresetListCheck::PresetListCheck (PresetLists& lists) : shared (std::make_shared<Shared> (lists))
{
}

PresetListCheck::~PresetListCheck()
{
    stop();
}

void PresetListCheck::check (Request request)
{
    // Files kept after this mark were read or looked at after the request: not looked at again.
    const auto mark = request.cache->getMark();
    std::shared_ptr<SharedReadThread> reads;

    {
        const juce::ScopedLock sl (shared->lock);

        if (shared->lease.isWanted())
            return;

        ++shared->requestsPending;
        shared->filesWaiting += request.files.size();
        shared->idle.reset();

        if (! shared->started)
        {
            shared->held.push_back ({ std::move (request), mark });
            return;
        }

        reads = thread;
    }

    post (reads, std::move (request), mark);
}

void PresetListCheck::start()
{
    std::vector<Shared::Held> held;
    std::shared_ptr<SharedReadThread> reads;

    {
        const juce::ScopedLock sl (shared->lock);

        if (shared->started || shared->lease.isWanted())
            return;

        shared->started = true;
        thread = SharedReadThread::get();
        reads = thread;
        held = std::move (shared->held);

        if (shared->requestsPending == 0)
            shared->idle.signal();
    }

    for (auto& waiting : held)
        post (reads, std::move (waiting.request), waiting.mark);
}

bool PresetListCheck::hasStarted() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->started;
}

void PresetListCheck::post (const std::shared_ptr<SharedReadThread>& reads, Request request, juce::uint64 mark)
{
    const auto numFiles = request.files.size();
    auto posted = reads != nullptr && reads->post ([state = shared, request = std::move (request), mark]
    {
        read (*state, request, mark);
    });

    if (! posted)
    {
        // Nothing will read them: the lists keep the names.
        const juce::ScopedLock sl (shared->lock);
        shared->filesWaiting -= numFiles;
        shared->requestEnded();
    }
}

void PresetListCheck::read (Shared& s, const Request& request, juce::uint64 mark)
{
    const auto stopWanted = [&s] { return s.lease.isWanted(); };
    auto& cache = *request.cache;
    int filesLeft = request.files.size();

    for (int i = 0; i < request.tidiedRoots.size() && ! stopWanted(); ++i)
    {
        // Leftovers of saves that were interrupted before their rename, and what was kept of
        // files gone from the root.
        const auto& root = request.tidiedRoots.getReference (i);
        safefiles::removeStaleTemporaryFiles (root, request.rules->getExtension(), true, stopWanted);

        if (! stopWanted())
            cache.keepOnlyBelow (root, request.listedBelowRoots[i]);
    }

    const PresetSummaryCache::Reader reader = [rules = request.rules] (const juce::File& file) { return rules->readSummary (file); };
    // What the reads found no preset (gone, no regular file, or not taken), to be dropped.
    juce::StringArray noPresets;

    for (auto& file : request.files)
    {
        if (stopWanted())
            break;

        if (! cache.getNewerThan (mark, file, reader).valid)
            noPresets.add (file.getFullPathName());

        --filesLeft;
        --s.filesWaiting;
    }

    if (! stopWanted())
        s.lease.use ([&] (PresetLists& lists) { lists.dropListedNonPresets (noPresets, cache); });

    const juce::ScopedLock sl (s.lock);
    s.filesWaiting -= filesLeft;
    s.requestEnded();
}

bool PresetListCheck::isBusy() const
{
    const juce::ScopedLock sl (shared->lock);
    return ! shared->started || shared->requestsPending > 0;
}

int PresetListCheck::getNumFilesWaiting() const
{
    return shared->filesWaiting.load();
}

bool PresetListCheck::waitUntilIdle (int timeoutMs) const
{
    return shared->idle.wait (timeoutMs);
}

void PresetListCheck::stop()
{
    // Waits at most for a drop under way, which reads nothing; a read under way ends on its
    // own and finds the lists gone.
    shared->lease.takeBack();
    std::shared_ptr<SharedReadThread> released;

    {
        const juce::ScopedLock sl (shared->lock);
        shared->held.clear();
        shared->idle.signal();
        released = std::move (thread);
    }

    // The last holder of the process waits a moment for a read under way (see SharedReadThread).
    released.reset();
}
}
