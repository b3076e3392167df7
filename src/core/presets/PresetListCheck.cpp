#include "core/presets/PresetListCheck.h"
#include "core/Lease.h"
#include "core/SharedReadThread.h"
#include "core/ThreadRules.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetLists.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace corvel
{
/** A request as the check holds it, with how far its reads got. */
struct PresetListCheck::Held
{
    Request request;
    // Files kept after this mark were read or looked at after the request: not looked at again.
    juce::uint64 mark = 0;
    // How many of its files were read (or left unread): those after are still to read.
    std::atomic<int> filesDone { 0 };
};

/** What the owner and the reads share: the reads may run on after the owner went. Of the
    standard library, as all the reads may hold at exit (JUCE counts its own objects still alive
    then as leaks). */
struct PresetListCheck::Shared
{
    explicit Shared (PresetLists& lists) : lease (lists) {}

    Lease<PresetLists> lease;

    std::mutex lock;
    std::condition_variable changed;
    bool started = false, stopped = false;
    // Made and not ended; posted to the shared thread from start on.
    std::vector<std::shared_ptr<Held>> requests;
    std::atomic<int> filesWaiting { 0 };

    /** Under the lock. */
    bool isIdle() const { return stopped || (started && requests.empty()); }

    /** Under the lock. */
    void requestEnded (const Held& held)
    {
        requests.erase (std::remove_if (requests.begin(), requests.end(),
                                        [&held] (const std::shared_ptr<Held>& request) { return request.get() == &held; }),
                        requests.end());
        changed.notify_all();
    }

    /** How many files the requests have still to read. */
    int numFilesLeft()
    {
        const std::lock_guard<std::mutex> guard (lock);
        int left = 0;

        for (auto& held : requests)
            left += juce::jmax (0, held->request.files.size() - held->filesDone.load());

        return left;
    }

    /** The files the requests have still to read, by the cache they read into. */
    std::vector<std::pair<std::shared_ptr<PresetSummaryCache>, juce::Array<juce::String>>> filesLeft()
    {
        std::vector<std::pair<std::shared_ptr<PresetSummaryCache>, juce::Array<juce::String>>> left;
        const std::lock_guard<std::mutex> guard (lock);

        for (auto& held : requests)
        {
            const auto& files = held->request.files;
            juce::Array<juce::String> paths;

            for (int i = held->filesDone.load(); i < files.size(); ++i)
                paths.add (files.getReference (i).getFullPathName());

            if (! paths.isEmpty())
                left.emplace_back (held->request.cache, std::move (paths));
        }

        return left;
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

    auto held = std::make_shared<Held>();
    held->mark = request.cache->getMark();
    held->request = std::move (request);
    std::shared_ptr<SharedReadThread> reads;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        if (shared->stopped)
            return;

        shared->filesWaiting += held->request.files.size();
        shared->requests.push_back (held);

        if (! shared->started)
            return;

        reads = thread;
    }

    post (reads, held);
}

void PresetListCheck::start()
{
    jassert (! threadrules::isAudioThread());

    std::vector<std::shared_ptr<Held>> made;
    std::shared_ptr<SharedReadThread> reads;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        if (shared->started || shared->stopped)
            return;

        shared->started = true;
        thread = SharedReadThread::get();
        reads = thread;
        made = shared->requests;
        shared->changed.notify_all();
    }

    for (auto& held : made)
        post (reads, held);
}

bool PresetListCheck::hasStarted() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return shared->started;
}

void PresetListCheck::post (const std::shared_ptr<SharedReadThread>& reads, const std::shared_ptr<Held>& held)
{
    const auto posted = reads != nullptr && reads->post ([state = shared, held] { read (*state, *held); });

    if (! posted)
    {
        // Nothing will read them: the lists keep the names.
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->filesWaiting -= held->request.files.size();
        shared->requestEnded (*held);
    }
}

void PresetListCheck::read (Shared& s, Held& held)
{
    const auto stopWanted = [&s] { return s.lease.isWanted(); };
    const auto& request = held.request;
    auto& cache = *request.cache;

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
    // What the reads found no preset (gone, no regular file, or not taken).
    juce::Array<juce::File> noPresets;

    for (auto& file : request.files)
    {
        if (stopWanted())
            break;

        // A file whose read the process gave up (a share that went away) stays listed by its
        // name: read again, it would hold another thread.
        if (! SharedReadThread::isPending (file) && ! cache.getNewerThan (held.mark, file, reader).valid)
            noPresets.add (file);

        ++held.filesDone;
        --s.filesWaiting;
    }

    // Looked at before the lists are reached, whose lease is for memory only: a file saved over
    // meanwhile, now a preset, stays.
    juce::Array<juce::String> dropped;

    for (auto& file : noPresets)
        if (! stopWanted() && ! cache.mayBeListed (file))
            dropped.add (file.getFullPathName());

    if (! dropped.isEmpty() && ! stopWanted())
        s.lease.use ([&dropped] (PresetLists& lists) { lists.dropListed (dropped); });

    const std::lock_guard<std::mutex> guard (s.lock);
    s.filesWaiting -= request.files.size() - held.filesDone.load();
    s.requestEnded (held);
}

bool PresetListCheck::isBusy() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return ! shared->started || ! shared->requests.empty();
}

int PresetListCheck::getNumFilesWaiting() const
{
    return shared->filesWaiting.load();
}

bool PresetListCheck::waitForFilesLeft (int maxWaitMs, int maxFiles)
{
    jassert (! threadrules::isAudioThread());

    const auto startedAt = juce::Time::getMillisecondCounterHiRes();
    // Counted first: the paths of thousands of files are not copied to be counted.
    const auto numLeft = shared->numFilesLeft();

    // Nothing left to read (a tidying the check may still do changes no list), more than is
    // worth waiting for, or files a wait already gave up on (their reads are slow: a host's
    // scan, then the instance it makes, would wait for the same ones).
    auto worthWaiting = numLeft > 0 && numLeft <= maxFiles;

    if (worthWaiting)
    {
        const auto left = shared->filesLeft();
        worthWaiting = std::none_of (left.begin(), left.end(), [] (const auto& files) { return files.first->anyWaitRanOut (files.second); });
    }

    std::unique_lock<std::mutex> held (shared->lock);

    if (! worthWaiting)
        return shared->isIdle();

    const auto waitingAtStart = shared->filesWaiting.load();

    for (;;)
    {
        const auto waited = juce::Time::getMillisecondCounterHiRes() - startedAt;

        if (waited >= maxWaitMs)
            break;

        // Looked at now and then, to give up as soon as the reads show they are too slow.
        const auto slice = juce::jmin (maxWaitMs - waited, (double) progressLookMs);

        if (shared->changed.wait_for (held, std::chrono::microseconds ((juce::int64) (slice * 1000.0)), [this] { return shared->isIdle(); }))
            return true;

        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startedAt;
        const auto stillWaiting = shared->filesWaiting.load();
        const auto read = waitingAtStart - stillWaiting;

        if (read > 0 && elapsed + elapsed * stillWaiting / read > maxWaitMs)
            break;
    }

    held.unlock();

    for (auto& [cache, paths] : shared->filesLeft())
        cache->markWaitRanOut (paths);

    return false;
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
        shared->requests.clear();
        shared->changed.notify_all();
        released = std::move (thread);
    }

    // The last holder of the process waits a moment for a read under way (see SharedReadThread).
    released.reset();
}
}
