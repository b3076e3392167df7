#include "unit/support/RealtimeProbe.h"
#include "harness/RealMutexLock.h"

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
}

// Replacing these for the whole test program is the only way to see allocations made deep
// inside JUCE (operator new, and malloc called directly, as JUCE's HeapBlock does); they
// count only on a thread where a probe is active.
namespace
{
thread_local int probeDepth = 0;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void* countedAllocation (std::size_t size, std::size_t alignment)
{
    if (probeDepth > 0)
        ++allocationCount;

    if (size == 0)
        size = 1;

    // Straight to the C library's, so that malloc below does not count the same twice.
    void* p = alignment > alignof (std::max_align_t)
                  ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                  : __libc_malloc (size);

    if (p == nullptr)
        throw std::bad_alloc();

    return p;
}
}

void* operator new (std::size_t size) { return countedAllocation (size, 0); }
void* operator new[] (std::size_t size) { return countedAllocation (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocation (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocation (size, (std::size_t) a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// Definitions in the program come before the C library's for everything linked into it.
extern "C"
{
void* malloc (std::size_t size)
{
    if (probeDepth > 0)
        ++allocationCount;

    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    if (probeDepth > 0)
        ++allocationCount;

    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    if (probeDepth > 0)
        ++allocationCount;

    return __libc_realloc (p, size);
}
}

// A pthread_mutex_lock defined in the test program comes before the C library's for
// everything linked into it; it counts, then forwards to the real one.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    const auto real = shardex::harness::realMutexLock();

    if (probeDepth > 0)
        ++lockCount;

    return real (mutex);
}

namespace shardex::test
{
ScopedRealtimeProbe::ScopedRealtimeProbe() : allocationsAtStart (allocationCount), locksAtStart (lockCount) { ++probeDepth; }
ScopedRealtimeProbe::~ScopedRealtimeProbe() { --probeDepth; }
int ScopedRealtimeProbe::allocations() const { return allocationCount - allocationsAtStart; }
int ScopedRealtimeProbe::locks() const { return lockCount - locksAtStart; }
}
