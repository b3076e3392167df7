#include "core/presets/PresetListCheck.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSummaries.h"

#include <deque>
#include <system_error>

namespace corvel
{
/** What the owner and the thread share: the thread may run on after the owner went. */
struct PresetListCheck::Shared
{
    Shared (PresetLists& lists, const PresetFileChecker& c) : lease (lists), checker (c) {}

    struct Tidy
    {
        juce::File root;
        juce::StringArray listed;
    };

    Lease<PresetLists> lease;
    // Reached only inside a use of the lease.
    const PresetFileChecker& checker;

    juce::CriticalSection lock;
    std::deque<Tidy> tidying;
    std::deque<juce::File> waiting;
    bool jobActive = false;
    std::thread thread;
    // Signalled whenever no job runs.
    juce::WaitableEvent idle { true };
};

PresetListCheck::PresetListCheck (PresetLists& lists, const PresetFileChecker& checker)
    : shared (std::make_shared<Shared> (lists, checker))
{
    shared->idle.signal();
}

PresetListCheck::~PresetListCheck()
{
    stop();
}

void PresetListCheck::stop()
{
    // Waits for the one entry walked or file read: the thread looks at the request between
    // entries, and nothing reaches the lists afterwards. It then ends at once, so no thread
    // runs on in this module's code after its owner, whom a host may unload with the module.
    shared->lease.takeBack();
    shared->idle.wait();
    const juce::ScopedLock sl (shared->lock);

    if (shared->thread.joinable())
        shared->thread.join();
}

void PresetListCheck::check (const juce::Array<juce::File>& files, const juce::Array<juce::File>& tidiedRoots,
                             const juce::Array<juce::StringArray>& listedBelowRoots)
{
    const juce::ScopedLock sl (shared->lock);

    for (int i = 0; i < tidiedRoots.size(); ++i)
        shared->tidying.push_back ({ tidiedRoots.getReference (i), listedBelowRoots[i] });

    for (auto& file : files)
        shared->waiting.push_back (file);

    // A running job takes them from the queue.
    if (shared->jobActive || (shared->waiting.empty() && shared->tidying.empty()) || shared->lease.isWanted())
        return;

    shared->jobActive = true;
    shared->idle.reset();

    // The job before found nothing left under this lock and has returned, or is about to.
    if (shared->thread.joinable())
        shared->thread.join();

    try
    {
        shared->thread = std::thread ([state = shared] { run (*state); });
    }
    catch (const std::system_error&)
    {
        // Nothing will read them: the lists keep the names.
        shared->waiting.clear();
        shared->tidying.clear();
        shared->jobActive = false;
        shared->idle.signal();
    }
}

bool PresetListCheck::isBusy() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->jobActive;
}

void PresetListCheck::waitUntilIdle() const
{
    shared->idle.wait();
}

void PresetListCheck::run (Shared& s)
{
    juce::Thread::setCurrentThreadName (threadName);
    // The checker's, found once: it lives as long as the process.
    PresetSummaryCache* summaries = nullptr;
    // What the reads found no preset (gone, no regular file, or not taken), to be dropped.
    juce::StringArray noPresets;

    for (;;)
    {
        for (;;)
        {
            Shared::Tidy tidy;
            juce::File file;
            auto isTidy = false;

            {
                const juce::ScopedLock sl (s.lock);

                if (! s.tidying.empty())
                {
                    tidy = std::move (s.tidying.front());
                    s.tidying.pop_front();
                    isTidy = true;
                }
                else if (! s.waiting.empty())
                {
                    file = s.waiting.front();
                    s.waiting.pop_front();
                }
                else
                {
                    break;
                }
            }

            const auto used = s.lease.use ([&] (PresetLists&)
            {
                if (summaries == nullptr)
                    summaries = &presetsummaries::cacheOf (s.checker);

                if (! isTidy)
                {
                    if (! presetsummaries::get (s.checker, *summaries, file).valid)
                        noPresets.add (file.getFullPathName());

                    return;
                }

                // Leftovers of saves that were interrupted before their rename, and what was
                // kept of files gone from the root.
                const auto stopWanted = [&s] { return s.lease.isWanted(); };
                safefiles::removeStaleTemporaryFiles (tidy.root, s.checker.getRoots().extension, true, stopWanted);

                if (! stopWanted())
                    presetsummaries::keepOnlyBelow (s.checker, tidy.root, tidy.listed);
            });

            if (! used || s.lease.isWanted())
                break;
        }

        if (! s.lease.isWanted())
            s.lease.use ([&noPresets] (PresetLists& lists) { lists.dropListedNonPresets (noPresets); });

        noPresets.clear();

        const juce::ScopedLock sl (s.lock);

        // Files asked for while the lists were followed are read before the job ends.
        if (! s.lease.isWanted() && ! (s.waiting.empty() && s.tidying.empty()))
            continue;

        s.waiting.clear();
        s.tidying.clear();
        s.jobActive = false;
        s.idle.signal();
        return;
    }
}
}
