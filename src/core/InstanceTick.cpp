#include "core/InstanceTick.h"

#include <algorithm>
#include <vector>

namespace corvel
{
namespace
{
std::atomic<juce::int64> ticksRun { 0 };
}

struct InstanceTick::Entry
{
    Entry (Callback c, Cadence k) : callback (std::move (c)), cadence (k) {}

    const Callback callback;
    const Cadence cadence;
    std::atomic<bool> requested { false };
    bool busy = false;    // under the lock
    bool removed = false; // under the lock
};

/** What the tick, its timer and its registrations share; it lives as long as any of them. */
struct InstanceTick::Core
{
    explicit Core (int rest) : restIntervalMs (juce::jmax (0, rest)) {}

    bool isMessageThread() const noexcept
    {
        const auto id = messageThread.load (std::memory_order_acquire);
        return id != nullptr && id == juce::Thread::getCurrentThreadId();
    }

    /** Any thread: two flags; on the message thread the active rate may start at once. */
    void request (Entry& entry, bool mayStartTimer) noexcept
    {
        entry.requested.store (true, std::memory_order_release);
        doorbell.store (true, std::memory_order_release);

        if (mayStartTimer && isMessageThread())
        {
            // Only tried: a parameter's listener asks from inside JUCE's listener lock, and a
            // tick's callback may take that lock under ours. Both happen on this thread, but a
            // waiting lock here would order the two locks both ways. When another thread holds
            // ours (it adds or ends a registration), it starts the active rate as it lets go.
            const juce::ScopedTryLock sl (lock);

            if (! sl.isLocked())
                activeRateWanted.store (true, std::memory_order_release);
            else if (runDepth == 0) // a request made by a callback is seen when the tick ends
                applyInterval (InstanceTick::activeIntervalMs);
        }
    }

    /** Under the lock, as another thread lets go of it: a request the message thread could
        not lock for. */
    void applyWantedActiveRate()
    {
        if (activeRateWanted.exchange (false, std::memory_order_acq_rel) && runDepth == 0)
            applyInterval (InstanceTick::activeIntervalMs);
    }

    void add (const std::shared_ptr<Entry>& entry)
    {
        const juce::ScopedLock sl (lock);
        entries.push_back (entry);

        if (entry->cadence == Cadence::everyTick && ++everyTickCount == 1 && runDepth == 0)
            applyInterval (chooseInterval (false));

        applyWantedActiveRate();
    }

    void remove (Entry& entry)
    {
        const juce::ScopedLock sl (lock);

        if (entry.removed)
            return;

        entry.removed = true;

        if (entry.cadence == Cadence::everyTick)
            --everyTickCount;

        // A callback may end its own or another registration: the list is tidied when the
        // tick in progress is over.
        if (runDepth > 0)
            needsCompaction = true;
        else
            compact();

        applyWantedActiveRate();
    }

    void run()
    {
        const juce::ScopedLock sl (lock);

        if (closed)
            return;

        messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_release);
        activeRateWanted.store (false, std::memory_order_relaxed); // the doorbell tells this tick
        ticksRun.fetch_add (1, std::memory_order_relaxed);
        const bool rung = doorbell.exchange (false, std::memory_order_acq_rel);
        bool anyBusy = false;

        if (rung || lastRunBusy || everyTickCount > 0)
        {
            ++runDepth;

            // By index: callbacks may add registrations (appended) or end them (marked).
            for (size_t i = 0; i < entries.size(); ++i)
            {
                auto* entry = entries[i].get();

                if (entry->removed)
                    continue;

                const bool requested = entry->requested.load (std::memory_order_acquire)
                                       && entry->requested.exchange (false, std::memory_order_acq_rel);

                if (! (requested || entry->busy || entry->cadence == Cadence::everyTick))
                    continue;

                const bool again = entry->callback();
                entry->busy = again && ! entry->removed;
                anyBusy = anyBusy || entry->busy;
            }

            if (--runDepth == 0 && needsCompaction)
                compact();
        }

        lastRunBusy = anyBusy;
        hangOverTicksLeft = rung ? InstanceTick::hangOverMs / InstanceTick::activeIntervalMs
                                 : juce::jmax (0, hangOverTicksLeft - 1);

        if (runDepth == 0)
            applyInterval (chooseInterval (anyBusy));
    }

    int chooseInterval (bool anyBusy) const noexcept
    {
        if (anyBusy || hangOverTicksLeft > 0 || doorbell.load (std::memory_order_acquire))
            return InstanceTick::activeIntervalMs;

        return everyTickCount > 0 ? InstanceTick::watchIntervalMs : restIntervalMs;
    }

    /** Under the lock. */
    void applyInterval (int intervalMs)
    {
        if (timer == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (intervalMs <= 0)
            timer->stopTimer();
        else if (timer->getTimerInterval() != intervalMs)
            timer->startTimer (intervalMs);
    }

    void compact()
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const auto& e) { return e->removed; }),
                       entries.end());
        needsCompaction = false;
    }

    juce::CriticalSection lock;
    std::vector<std::shared_ptr<Entry>> entries;
    int everyTickCount = 0;
    int runDepth = 0;
    int hangOverTicksLeft = 0;
    bool needsCompaction = false;
    bool lastRunBusy = false;
    bool closed = false;
    juce::Timer* timer = nullptr; // the tick's timer while the tick lives
    const int restIntervalMs;
    std::atomic<bool> doorbell { false };
    std::atomic<bool> activeRateWanted { false };
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
};

//==============================================================================
class InstanceTick::Driver final : public juce::Timer
{
public:
    explicit Driver (std::shared_ptr<Core> c) : core (std::move (c)) {}
    ~Driver() override { stopTimer(); }

    void timerCallback() override { core->run(); }

private:
    const std::shared_ptr<Core> core;
};

//==============================================================================
InstanceTick::InstanceTick (int restIntervalMs) : core (std::make_shared<Core> (restIntervalMs))
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
        core->messageThread.store (juce::Thread::getCurrentThreadId());

    driver = new Driver (core);
    const juce::ScopedLock sl (core->lock);
    core->timer = driver;
    core->applyInterval (core->restIntervalMs);
}

InstanceTick::~InstanceTick()
{
    {
        // Waits for a tick in progress on the message thread.
        const juce::ScopedLock sl (core->lock);
        core->closed = true;
        core->timer = nullptr;
    }

    if (driver == nullptr)
        return;

    driver->stopTimer();

    // JUCE may be about to call a timer it took from its list before it was stopped: only
    // the message thread, or a thread holding it, may delete one.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
    {
        delete driver;
        return;
    }

    // Freed where the message runs, or here when it cannot be posted.
    juce::MessageManager::callAsync ([d = std::shared_ptr<Driver> (driver)] {});
}

void InstanceTick::tickNow()
{
    core->run();
}

int InstanceTick::getIntervalMs() const noexcept
{
    const juce::ScopedLock sl (core->lock);
    return core->timer != nullptr && core->timer->isTimerRunning() ? core->timer->getTimerInterval() : 0;
}

bool InstanceTick::isMessageThread() const noexcept
{
    return core->isMessageThread();
}

juce::int64 InstanceTick::getNumTicksRun() noexcept
{
    return ticksRun.load (std::memory_order_relaxed);
}

//==============================================================================
namespace
{
class FreeStandingTick final : public InstanceTick,
                               private juce::DeletedAtShutdown
{
public:
    FreeStandingTick() : InstanceTick (0) {}
    ~FreeStandingTick() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FreeStandingTick)
};

JUCE_IMPLEMENT_SINGLETON (FreeStandingTick)
}

InstanceTick& InstanceTick::getFreeStanding()
{
    return *FreeStandingTick::getInstance();
}

//==============================================================================
InstanceTick::Registration::Registration (InstanceTick& tick, Callback callback, Cadence cadence)
    : core (tick.core), entry (std::make_shared<Entry> (std::move (callback), cadence))
{
    core->add (entry);
}

InstanceTick::Registration::~Registration()
{
    reset();
}

InstanceTick::Registration::Registration (Registration&& other) noexcept
    : core (std::move (other.core)), entry (std::move (other.entry))
{
}

InstanceTick::Registration& InstanceTick::Registration::operator= (Registration&& other) noexcept
{
    if (this != &other)
    {
        reset();
        core = std::move (other.core);
        entry = std::move (other.entry);
    }

    return *this;
}

void InstanceTick::Registration::requestTick() const noexcept
{
    if (entry != nullptr)
        core->request (*entry, true);
}

void InstanceTick::Registration::requestTickFromAudioThread() const noexcept
{
    if (entry != nullptr)
        core->request (*entry, false);
}

void InstanceTick::Registration::reset()
{
    if (entry != nullptr)
        core->remove (*entry);

    entry.reset();
    core.reset();
}

bool InstanceTick::Registration::isWith (const InstanceTick& tick) const noexcept
{
    return entry != nullptr && core == tick.core;
}
}
