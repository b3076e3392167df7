#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace corvel::threadrules
{
/**
    Checks of the thread rules the headers state, for debug builds: a call that breaks one
    then fails at the place it is written, not as a hang far from it.
*/

/** Whether the calling thread holds the lock; unset where the system's mutex does not tell
    (every system but Linux's C library). */
std::optional<bool> holds (const juce::CriticalSection& lock);

/** False only when the calling thread is known to hold the lock. */
inline bool isFreeOf (const juce::CriticalSection& lock) { return holds (lock) != std::optional<bool> (true); }
/** False only when the calling thread is known not to hold the lock. */
inline bool isHolding (const juce::CriticalSection& lock) { return holds (lock) != std::optional<bool> (false); }
}
