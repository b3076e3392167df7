#include "core/ThreadRules.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>
#include <vector>

#if JUCE_LINUX && defined (__GLIBC__)
 #include <pthread.h>
 #include <unistd.h>
#endif

#if JUCE_DEBUG
 #if defined (__GNUC__)
  // Placed by the C library when it loads the module, so no first use allocates: the audio
  // thread reads the mark in every block (see AudioThreadScope).
  #define SHARDEX_LOADED_WITH_MODULE __attribute__ ((tls_model ("initial-exec")))
 #else
  #define SHARDEX_LOADED_WITH_MODULE
 #endif
#endif

namespace corvel::threadrules
{
#if JUCE_DEBUG
namespace
{
    // Constant-initialised and trivially destroyed: no guard, no initialisation call.
    thread_local bool processingAudio SHARDEX_LOADED_WITH_MODULE = false;
    thread_local const UseScope* innermostUse SHARDEX_LOADED_WITH_MODULE = nullptr;
    thread_local int noFileCallsDepth SHARDEX_LOADED_WITH_MODULE = 0;

    /** The locks registered with NoFileCallsUnder. Never destroyed: instances may go while the
        process exits. */
    struct NoFileCallLocks
    {
        std::mutex lock;
        std::vector<const juce::CriticalSection*> locks;
    };

    NoFileCallLocks& noFileCallLocks()
    {
        static auto* registered = new NoFileCallLocks();
        return *registered;
    }
}
#endif

std::optional<bool> holds (const juce::CriticalSection& lock)
{
   #if JUCE_LINUX && defined (__GLIBC__)
    // JUCE's CriticalSection is one recursive pthread mutex and nothing else here, and the C
    // library keeps the thread that holds a mutex in it: read as an atomic, since the holder
    // writes it as it takes and lets go.
    static_assert (sizeof (juce::CriticalSection) == sizeof (pthread_mutex_t));
    const auto* mutex = reinterpret_cast<const pthread_mutex_t*> (&lock);
    return __atomic_load_n (&mutex->__data.__owner, __ATOMIC_RELAXED) == (int) ::gettid();
   #else
    juce::ignoreUnused (lock);
    return std::nullopt;
   #endif
}

bool isMessageThread()
{
    // JUCE's own check without the message thread's ID lock, as its components' checks.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
}

bool isAudioThread() noexcept
{
   #if JUCE_DEBUG
    return processingAudio;
   #else
    return false;
   #endif
}

#if JUCE_DEBUG
AudioThreadScope::AudioThreadScope() noexcept : wasMarked (processingAudio)
{
    processingAudio = true;
}

AudioThreadScope::~AudioThreadScope()
{
    processingAudio = wasMarked;
}

UseScope::UseScope (const void* usedObject) noexcept : object (usedObject), outer (innermostUse)
{
    innermostUse = this;
}

UseScope::~UseScope()
{
    innermostUse = outer;
}
#endif

#if JUCE_DEBUG
NoFileCallsScope::NoFileCallsScope() noexcept
{
    ++noFileCallsDepth;
}

NoFileCallsScope::~NoFileCallsScope()
{
    --noFileCallsDepth;
}

NoFileCallsUnder::NoFileCallsUnder (const juce::CriticalSection& l) : lock (l)
{
    auto& registered = noFileCallLocks();
    const std::lock_guard<std::mutex> guard (registered.lock);
    registered.locks.push_back (&lock);
}

NoFileCallsUnder::~NoFileCallsUnder()
{
    auto& registered = noFileCallLocks();
    const std::lock_guard<std::mutex> guard (registered.lock);
    registered.locks.erase (std::find (registered.locks.begin(), registered.locks.end(), &lock));
}
#endif

bool mayTouchFiles()
{
   #if JUCE_DEBUG
    if (innermostUse != nullptr || noFileCallsDepth > 0)
        return false;

    auto& registered = noFileCallLocks();
    const std::lock_guard<std::mutex> guard (registered.lock);
    return std::none_of (registered.locks.begin(), registered.locks.end(),
                         [] (const juce::CriticalSection* lock) { return holds (*lock) == std::optional<bool> (true); });
   #else
    return true;
   #endif
}

bool isInsideUseOf (const void* object) noexcept
{
   #if JUCE_DEBUG
    for (auto* use = innermostUse; use != nullptr; use = use->outer)
        if (use->object == object)
            return true;
   #else
    juce::ignoreUnused (object);
   #endif

    return false;
}
}
