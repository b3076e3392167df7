#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace corvel::threadrules
{
/**
    Checks of the thread rules the headers state, for debug builds: a call that breaks one
    then fails at the place it is written, not as a hang far from it. Each is meant for a
    jassert, so none of them runs in a release build.
*/

/** Whether the calling thread holds the lock; unset where the system's mutex does not tell
    (every system but Linux's C library). */
std::optional<bool> holds (const juce::CriticalSection& lock);

/** False only when the calling thread is known to hold the lock. */
inline bool isFreeOf (const juce::CriticalSection& lock) { return holds (lock) != std::optional<bool> (true); }
/** False only when the calling thread is known not to hold the lock. */
inline bool isHolding (const juce::CriticalSection& lock) { return holds (lock) != std::optional<bool> (false); }

/** Where a rule says "message thread": the message thread itself, a thread holding the
    message manager's lock (the message thread waits meanwhile, as when a Linux wrapper builds
    the editor on the host's thread), or any thread while no message manager exists (then no
    message thread runs beside it). */
bool isMessageThread();

/** True on a thread inside an AudioThreadScope (the processor's block), in debug builds;
    always false in a release build, which keeps no mark. Neither locks nor allocates. */
bool isAudioThread() noexcept;

/** Marks the calling thread as the audio thread while it lives; the processor's block makes
    one. Debug builds only (nothing in release). The mark is a thread-local flag in the
    initial-exec model, which the C library places when it loads the module: its first use in
    a plug-in loaded by a host allocates nothing, unlike a thread-local reached through
    __tls_get_addr. */
class AudioThreadScope
{
public:
   #if JUCE_DEBUG
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
   #else
    AudioThreadScope() noexcept {}
   #endif

private:
   #if JUCE_DEBUG
    const bool wasMarked;
   #endif

    JUCE_DECLARE_NON_COPYABLE (AudioThreadScope)
};

/** Marks the calling thread as inside a use of the object while it lives (a Lease's use), so
    that what may not be called from inside one can check it. Debug builds only. Nests. */
class UseScope
{
public:
   #if JUCE_DEBUG
    explicit UseScope (const void* usedObject) noexcept;
    ~UseScope();
   #else
    explicit UseScope (const void*) noexcept {}
   #endif

private:
   #if JUCE_DEBUG
    friend bool isInsideUseOf (const void*) noexcept;
    const void* const object;
    const UseScope* const outer;
   #endif

    JUCE_DECLARE_NON_COPYABLE (UseScope)
};

/** Whether the calling thread is inside a use of the object (see UseScope); always false in a
    release build. */
bool isInsideUseOf (const void* object) noexcept;
}
