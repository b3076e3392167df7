#include "core/presets/PresetListCheck.h"
#include "core/Lease.h"
#include "core/SharedReadThread.h"
#include "core/ThreadRules.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetLists.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace corvel
{
/** What the owner and the reads share: the reads may run on after the owner went. Of the
    standard library, as all the reads may hold at exit (JUCE counts its own objects still alive
    then as leaks). */
struct PresetListCheck::Shared
{
    explicit Shared (PresetLists& lists) : lease (lists) {}

    struct Held
    {
        Request request;
        juce::uint64 mark;
    };

    Lease<PresetLists> lease;

    std::mutex lock;
    std::condition_variable changed;
    bool started = false, stopped = false;
    std::vector<Held> held;
    int requestsPending = 0;
    std::atomic<int> filesWaiting { 0 };

    /** Under the lock. */
    bool isIdle() const { return stopped || (started && requestsPending == 0); }

    /** Under the lock. */
    void requestEnded()
    {
        --requestsPending;
        changed.notify_all();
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
    jassert (! threadrules::isAudioThread());

    // Files kept after this mark were read or looked at after the request: not looked at again.
    const auto mark = request.cache->getMark();
    std::shared_ptr<SharedReadThread> reads;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        if (shared->stopped)
            return;

        ++shared->requestsPending;
        shared->filesWaiting += request.files.size();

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
    jassert (! threadrules::isAudioThread());

    std::vector<Shared::Held> held;
    std::shared_ptr<SharedReadThread> reads;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        if (shared->started || shared->stopped)
            return;

        shared->started = true;
        thread = SharedReadThread::get();
        reads = thread;
        held = std::move (shared->held);
        shared->changed.notify_all();
    }

    for (auto& waiting : held)
        post (reads, std::move (waiting.request), waiting.mark);
}

bool PresetListCheck::hasStarted() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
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
        const std::lock_guard<std::mutex> guard (shared->lock);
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
            cache.keepOnlyBelow (root, request.listedBelowRoots.getReference (i));
    }

    const PresetSummaryCache::Reader reader = [rules = request.rules] (const juce::File& file) { return rules->readSummary (file); };
    // What the reads found no preset (gone, no regular file, or not taken), to be dropped.
    juce::Array<juce::String> noPresets;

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

    const std::lock_guard<std::mutex> guard (s.lock);
    s.filesWaiting -= filesLeft;
    s.requestEnded();
}

bool PresetListCheck::isBusy() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return ! shared->started || shared->requestsPending > 0;
}

int PresetListCheck::getNumFilesWaiting() const
{
    return shared->filesWaiting.load();
}

bool PresetListCheck::waitUntilIdle (int timeoutMs) const
{
    jassert (! threadrules::isAudioThread());

    std::unique_lock<std::mutex> held (shared->lock);
    return shared->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), [this] { return shared->isIdle(); });
}

void PresetListCheck::stop()
{
    jassert (! threadrules::isAudioThread());

    // Waits at most for a drop under way, which reads nothing; a read under way ends on its
    // own and finds the lists gone.
    shared->lease.takeBack();
    std::shared_ptr<SharedReadThread> released;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->stopped = true;
        shared->held.clear();
        shared->changed.notify_all();
        released = std::move (thread);
    }

    // The last holder of the process waits a moment for a read under way (see SharedReadThread).
    released.reset();
}
}
