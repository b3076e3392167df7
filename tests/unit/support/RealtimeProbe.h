#pragma once

namespace shardex::test
{
/**
    Counts heap allocations (global operator new) and mutex locks (pthread_mutex_lock, which
    juce::CriticalSection and std::mutex use) made on the calling thread while it lives.
    Audio-thread code under test must leave both at zero.

    Also counted: malloc, calloc and realloc called directly. Not seen: spin locks, and locks
    taken inside the C library itself.
*/
class ScopedRealtimeProbe
{
public:
    ScopedRealtimeProbe();
    ~ScopedRealtimeProbe();

    int allocations() const;
    int locks() const;

private:
    int allocationsAtStart, locksAtStart;
};
}
