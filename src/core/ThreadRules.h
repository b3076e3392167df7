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

/** Marks the calling thread, while it lives, as holding what is held for memory only (a
    cache's lock): no file may be opened, read, looked at or listed meanwhile (see
    mayTouchFiles). Debug builds only. Nests. */
class NoFileCallsScope
{
public:
   #if JUCE_DEBUG
    NoFileCallsScope() noexcept;
    ~NoFileCallsScope();
   #else
    NoFileCallsScope() noexcept {}
   #endif

    JUCE_DECLARE_NON_COPYABLE (NoFileCallsScope)
};

/** Takes the lock for memory only, marking the thread (NoFileCallsScope) while it holds it: a
    cache's lock, held to look up or store. */
class MemoryOnlyLock
{
public:
    explicit MemoryOnlyLock (const juce::CriticalSection& lock) noexcept : held (lock) {}

private:
    const juce::ScopedLock held;
    const NoFileCallsScope mark;

    JUCE_DECLARE_NON_COPYABLE (MemoryOnlyLock)
};

/** Registers, while it lives, a lock under which no file call may be made (the processor's
    state lock, which hosts wait for): mayTouchFiles is false on a thread that holds it. Debug
    builds only; any thread. */
class NoFileCallsUnder
{
public:
   #if JUCE_DEBUG
    explicit NoFileCallsUnder (const juce::CriticalSection& lock);
    ~NoFileCallsUnder();
   #else
    explicit NoFileCallsUnder (const juce::CriticalSection&) noexcept {}
   #endif

private:
   #if JUCE_DEBUG
    const juce::CriticalSection& lock;
   #endif

    JUCE_DECLARE_NON_COPYABLE (NoFileCallsUnder)
};

/** False on a thread inside a lease's use (UseScope), a NoFileCallsScope, or holding a lock
    registered with NoFileCallsUnder (where the system tells who holds a lock): our file-call
    wrappers check it (FileCallScope). Always true in a release build. */
bool mayTouchFiles();
}
