#include "core/MessageLoopTickSource.h"
#include "core/ThreadRules.h"

#if (JUCE_LINUX || JUCE_BSD) && __has_include(<sys/timerfd.h>)
 #define CORVEL_TICK_FROM_TIMER_FD 1
 #include <sys/timerfd.h>
 #include <unistd.h>
#else
 #define CORVEL_TICK_FROM_TIMER_FD 0
#endif

namespace corvel
{
#if JUCE_DEBUG
namespace
{
    bool loopWasStopped()
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->hasStopMessageBeenSent();
    }
}
#endif

/** The descriptor and what its callback reaches. JUCE's loop may hold a copy of the callback
    a moment after it was unregistered (a dispatch picked it up before): the copy keeps this
    alive, finds it retired and does nothing, and the descriptor is closed only after, so no
    other descriptor given the same number is ever read by it. */
struct MessageLoopTickSource::LoopTimer
{
    LoopTimer (int descriptor, std::function<void()> tick) : fd (descriptor), onTick (std::move (tick)) {}

    ~LoopTimer()
    {
       #if CORVEL_TICK_FROM_TIMER_FD
        ::close (fd);
       #endif
    }

    const int fd;
    const std::function<void()> onTick;
    std::atomic<bool> retired { false };
};

class MessageLoopTickSource::FallbackTimer final : public juce::Timer
{
public:
    explicit FallbackTimer (std::function<void()> tick) : onTick (std::move (tick)) {}
    ~FallbackTimer() override { stopTimer(); }

    void timerCallback() override { onTick(); }

private:
    const std::function<void()> onTick;
};

MessageLoopTickSource::MessageLoopTickSource (std::function<void()> onTick)
{
   #if CORVEL_TICK_FROM_TIMER_FD
    // JUCE's Linux event loop lives as long as the message manager.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

        if (fd >= 0)
        {
            loopTimer = std::make_shared<LoopTimer> (fd, std::move (onTick));
            juce::LinuxEventLoop::registerFdCallback (fd, [timer = loopTimer] (int)
            {
                if (timer->retired.load (std::memory_order_acquire))
                    return;

                // Read, or the loop finds the descriptor ready again at once. Nothing to read:
                // the timer was stopped or restarted after the loop saw it ready.
                std::uint64_t expirations = 0;

                if (::read (timer->fd, &expirations, sizeof (expirations)) == (ssize_t) sizeof (expirations))
                    timer->onTick();
            });
            return;
        }
    }
   #endif

    fallbackTimer = std::make_unique<FallbackTimer> (std::move (onTick));
}

MessageLoopTickSource::~MessageLoopTickSource()
{
    // Or once the loop was told to stop: JUCE's shutdown deletes the process's resting timer
    // on the host's thread after the plug-in's message thread has ended.
    jassert (threadrules::isMessageThread() || loopWasStopped());

    stop();

    if (loopTimer != nullptr)
    {
        loopTimer->retired.store (true, std::memory_order_release);
       #if CORVEL_TICK_FROM_TIMER_FD
        juce::LinuxEventLoop::unregisterFdCallback (loopTimer->fd);
       #endif
    }
}

void MessageLoopTickSource::start (int newIntervalMs)
{
    if (newIntervalMs <= 0)
    {
        stop();
        return;
    }

    intervalMs.store (newIntervalMs, std::memory_order_release);

    if (fallbackTimer != nullptr)
    {
        fallbackTimer->startTimer (newIntervalMs);
        return;
    }

   #if CORVEL_TICK_FROM_TIMER_FD
    itimerspec period {};
    period.it_interval.tv_sec = newIntervalMs / 1000;
    period.it_interval.tv_nsec = (long) (newIntervalMs % 1000) * 1000000L;
    period.it_value = period.it_interval;
    ::timerfd_settime (loopTimer->fd, 0, &period, nullptr);
   #endif
}

void MessageLoopTickSource::stop()
{
    intervalMs.store (0, std::memory_order_release);

    if (fallbackTimer != nullptr)
    {
        fallbackTimer->stopTimer();
        return;
    }

   #if CORVEL_TICK_FROM_TIMER_FD
    // Disarming also drops an expiry the loop has not read yet.
    const itimerspec disarmed {};
    ::timerfd_settime (loopTimer->fd, 0, &disarmed, nullptr);
   #endif
}
}
