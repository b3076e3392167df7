#include "core/InstanceTick.h"
#include "core/MessageLoopTickSource.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace corvel
{
namespace
{
std::atomic<juce::int64> ticksRun { 0 };

/** One timer for the resting ticks of every instance in the process, per rest interval. The
    instances share the message thread: resting each on a timer of its own, at its own phase,
    they woke it once per instance and interval; resting here, they run one after another on
    one callback. Ticks join and leave from any thread, under their own lock; this one's lock
    is never held while a tick runs, so the two are never taken in the other order. Deleted on
    the message thread at shutdown. */
class RestDriver final : private juce::DeletedAtShutdown
{
public:
    ~RestDriver() override { clearSingletonInstance(); }

    /** The member (a tick) runs on every callback until it leaves; what `run` holds lives as
        long. */
    static void join (const void* member, int intervalMs, std::function<void()> run)
    {
        auto* driver = getInstance();
        const juce::ScopedLock sl (driver->lock);
        auto& group = driver->groups[intervalMs];

        if (group == nullptr)
            group = std::make_unique<Group> (*driver);

        group->members.push_back ({ member, std::move (run) });

        // A running timer keeps its phase: ticks that come and go do not hold the others back.
        if (! group->source.isRunning())
            group->source.start (intervalMs);
    }

    static void leave (const void* member)
    {
        auto* driver = getInstanceWithoutCreating();

        if (driver == nullptr)
            return;

        const juce::ScopedLock sl (driver->lock);

        for (auto& [intervalMs, group] : driver->groups)
        {
            auto& members = group->members;
            members.erase (std::remove_if (members.begin(), members.end(), [member] (const auto& m) { return m.member == member; }),
                           members.end());

            if (members.empty())
                group->source.stop();
        }
    }

    JUCE_DECLARE_SINGLETON (RestDriver, false)

private:
    struct Member
    {
        const void* member;
        std::function<void()> run;
    };

    struct Group
    {
        explicit Group (RestDriver& d) : driver (d) {}

        void run()
        {
            {
                const juce::ScopedLock sl (driver.lock);
                running = members;
            }

            // A tick that wakes up leaves the group from its run; this copy keeps it alive.
            for (auto& m : running)
                m.run();

            running.clear();
        }

        RestDriver& driver;
        std::vector<Member> members; // under the driver's lock
        std::vector<Member> running; // message thread
        MessageLoopTickSource source { [this] { run(); } };
    };

    juce::CriticalSection lock;
    std::map<int, std::unique_ptr<Group>> groups;
};

JUCE_IMPLEMENT_SINGLETON (RestDriver)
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
struct InstanceTick::Core : std::enable_shared_from_this<Core>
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
                applyRate (Rate::active);
        }
    }

    /** Under the lock, as another thread lets go of it: a request the message thread could
        not lock for. */
    void applyWantedActiveRate()
    {
        if (activeRateWanted.exchange (false, std::memory_order_acq_rel) && runDepth == 0)
            applyRate (Rate::active);
    }

    void add (const std::shared_ptr<Entry>& entry)
    {
        const juce::ScopedLock sl (lock);
        entries.push_back (entry);

        if (entry->cadence == Cadence::everyTick && ++everyTickCount == 1 && runDepth == 0)
            applyRate (chooseRate (false));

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
            applyRate (chooseRate (anyBusy));
    }

    enum class Rate
    {
        active,
        watch,
        rest
    };

    Rate chooseRate (bool anyBusy) const noexcept
    {
        if (anyBusy || hangOverTicksLeft > 0 || doorbell.load (std::memory_order_acquire))
            return Rate::active;

        return everyTickCount > 0 ? Rate::watch : Rate::rest;
    }

    /** Under the lock. At rest the tick joins the process's resting driver, unless its rest
        interval is 0; else its own timer runs at the rate. */
    void applyRate (Rate rate)
    {
        if (timer == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (rate == Rate::rest && restIntervalMs > 0)
        {
            timer->stop();

            if (! std::exchange (resting, true))
                RestDriver::join (this, restIntervalMs, [core = shared_from_this()] { core->run(); });

            return;
        }

        leaveRest();
        const int intervalMs = rate == Rate::active ? InstanceTick::activeIntervalMs
                             : rate == Rate::watch  ? InstanceTick::watchIntervalMs
                                                    : 0;

        if (intervalMs <= 0)
            timer->stop();
        else if (timer->getIntervalMs() != intervalMs)
            timer->start (intervalMs);
    }

    /** Under the lock. */
    void leaveRest()
    {
        if (std::exchange (resting, false))
            RestDriver::leave (this);
    }

    /** Under the lock: the period the tick runs at now, 0 when it is stopped. */
    int getIntervalMs() const noexcept
    {
        if (resting)
            return restIntervalMs;

        return timer != nullptr ? timer->getIntervalMs() : 0;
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
    bool resting = false;         // run by the process's resting driver, not by its own timer
    MessageLoopTickSource* timer = nullptr; // the tick's timer while the tick lives
    const int restIntervalMs;
    std::atomic<bool> doorbell { false };
    std::atomic<bool> activeRateWanted { false };
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
};

//==============================================================================
/** Woken by the message loop itself where it can be: a tick then costs the message thread one
    wake-up and JUCE's timer thread none. */
class InstanceTick::Driver final : public MessageLoopTickSource
{
public:
    explicit Driver (std::shared_ptr<Core> sharedCore) : MessageLoopTickSource ([sharedCore] { sharedCore->run(); }) {}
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
    core->applyRate (Core::Rate::rest);
}

InstanceTick::~InstanceTick()
{
    {
        // Waits for a tick in progress on the message thread.
        const juce::ScopedLock sl (core->lock);
        core->closed = true;
        core->leaveRest();
        core->timer = nullptr;
    }

    if (driver == nullptr)
        return;

    driver->stop();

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
    jassert (threadrules::isMessageThread());
    core->run();
}

int InstanceTick::getIntervalMs() const noexcept
{
    const juce::ScopedLock sl (core->lock);
    return core->getIntervalMs();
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
    jassert (threadrules::isMessageThread());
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
