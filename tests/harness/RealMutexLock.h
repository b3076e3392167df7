#pragma once

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace shardex::harness
{
/** The C library's pthread_mutex_lock, for a test program that defines its own to count
    locks and then forwards to this one: the next definition after the program's, looked up
    on first use and kept. */
inline auto realMutexLock()
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static std::atomic<LockFunction> real { nullptr };
    auto function = real.load();

    if (function == nullptr)
    {
        function = reinterpret_cast<LockFunction> (::dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        real.store (function);
    }

    return function;
}
}
