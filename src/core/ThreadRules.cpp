#include "core/ThreadRules.h"

#if JUCE_LINUX && defined (__GLIBC__)
 #include <pthread.h>
 #include <unistd.h>
#endif

namespace corvel::threadrules
{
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
}
