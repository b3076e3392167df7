// Put before the C library (LD_PRELOAD), makes the opening of chosen preset files slow, as a
// disk waking up, a network or sync folder whose listing is cached, or a share that went
// away, and the looks at them once they were opened (a share gone between a read and the look
// after it): for the host tests and the benchmarks of what a host waits for.
//
//     SHARDEX_SLOW_READS_MS      milliseconds each open of a chosen file takes; "never": it
//                                never returns; "held": it returns once the program that
//                                loaded this library releases it (below)
//     SHARDEX_SLOW_LOOKS_MS      likewise for each look (stat, lstat, fstatat, statx) at a chosen
//                                file once it was opened
//     SHARDEX_SLOW_READS_NAMED   the chosen files' names contain this (empty: every
//                                ".qzpreset" file)
//
// A host of our own that orders a read against its other steps finds these with dlsym:
//
//     bool shardex_slow_reads_wait_until_held (int timeoutMs)   true once an open is held
//     void shardex_slow_reads_release()                         held opens, and later ones, return

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
bool isChosen (const char* path)
{
    static constexpr char extension[] = ".qzpreset";
    const auto length = path != nullptr ? std::strlen (path) : 0;

    if (length < sizeof (extension) - 1 || std::strcmp (path + length - (sizeof (extension) - 1), extension) != 0)
        return false;

    const auto* named = std::getenv ("SHARDEX_SLOW_READS_NAMED");
    const auto* name = std::strrchr (path, '/');
    return named == nullptr || *named == 0 || std::strstr (name != nullptr ? name : path, named) != nullptr;
}

std::string nameOf (const char* path)
{
    const auto* slash = std::strrchr (path, '/');
    return slash != nullptr ? slash + 1 : path;
}

/** The chosen files opened so far, by name: a look at one of them comes after its read. */
struct Opened
{
    std::mutex lock;
    std::set<std::string> names;
};

Opened& opened()
{
    static auto* files = new Opened();
    return *files;
}

/** The opens held until the host releases them. Never destroyed: a held open may still wait
    while the process exits. */
struct Hold
{
    std::mutex lock;
    std::condition_variable changed;
    int held = 0;
    bool released = false;

    static Hold& get()
    {
        static auto* hold = new Hold();
        return *hold;
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard (lock);
        ++held;
        changed.notify_all();
        changed.wait (guard, [this] { return released; });
    }
};

void delayBy (const char* variable)
{
    const auto* ms = std::getenv (variable);

    if (ms == nullptr)
        return;

    if (std::strcmp (ms, "never") == 0)
        for (;;)
            ::pause();

    if (std::strcmp (ms, "held") == 0)
        return Hold::get().wait();

    std::this_thread::sleep_for (std::chrono::milliseconds (std::atoi (ms)));
}

void beforeOpen (const char* path)
{
    if (! isChosen (path))
        return;

    if (std::getenv ("SHARDEX_SLOW_LOOKS_MS") != nullptr)
    {
        auto& files = opened();
        const std::lock_guard<std::mutex> guard (files.lock);
        files.names.insert (nameOf (path));
    }

    delayBy ("SHARDEX_SLOW_READS_MS");
}

void beforeLook (const char* path)
{
    if (std::getenv ("SHARDEX_SLOW_LOOKS_MS") == nullptr || ! isChosen (path))
        return;

    {
        auto& files = opened();
        const std::lock_guard<std::mutex> guard (files.lock);

        if (files.names.count (nameOf (path)) == 0)
            return;
    }

    delayBy ("SHARDEX_SLOW_LOOKS_MS");
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

mode_t modeOf (int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (arguments, int) : 0;
}
}

extern "C" int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeOf (flags, arguments);
    va_end (arguments);
    beforeOpen (path);
    static const auto real = next<int (*) (const char*, int, ...)> ("open");
    return real (path, flags, mode);
}

extern "C" int open64 (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeOf (flags, arguments);
    va_end (arguments);
    beforeOpen (path);
    static const auto real = next<int (*) (const char*, int, ...)> ("open64");
    return real (path, flags, mode);
}

extern "C" bool shardex_slow_reads_wait_until_held (int timeoutMs)
{
    auto& hold = Hold::get();
    std::unique_lock<std::mutex> guard (hold.lock);
    return hold.changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&hold] { return hold.held > 0; });
}

extern "C" void shardex_slow_reads_release()
{
    auto& hold = Hold::get();
    const std::lock_guard<std::mutex> guard (hold.lock);
    hold.released = true;
    hold.changed.notify_all();
}

// The looks, under every name the C library gives them: the calls of programs built against
// it now (stat, fstatat, statx and their 64-bit names) and of those built before (__xstat...).
#define SHARDEX_SLOW_LOOK(name, parameters, arguments, path)                         \
    extern "C" int name parameters                                                   \
    {                                                                                \
        beforeLook (path);                                                           \
        static const auto real = next<int (*) parameters> (#name);                   \
        return real arguments;                                                       \
    }

SHARDEX_SLOW_LOOK (stat, (const char* p, struct stat* s), (p, s), p)
SHARDEX_SLOW_LOOK (stat64, (const char* p, struct stat64* s), (p, s), p)
SHARDEX_SLOW_LOOK (lstat, (const char* p, struct stat* s), (p, s), p)
SHARDEX_SLOW_LOOK (lstat64, (const char* p, struct stat64* s), (p, s), p)
SHARDEX_SLOW_LOOK (fstatat, (int d, const char* p, struct stat* s, int f), (d, p, s, f), p)
SHARDEX_SLOW_LOOK (fstatat64, (int d, const char* p, struct stat64* s, int f), (d, p, s, f), p)
SHARDEX_SLOW_LOOK (statx, (int d, const char* p, int f, unsigned int m, struct statx* s), (d, p, f, m, s), p)
SHARDEX_SLOW_LOOK (__xstat, (int v, const char* p, struct stat* s), (v, p, s), p)
SHARDEX_SLOW_LOOK (__xstat64, (int v, const char* p, struct stat64* s), (v, p, s), p)
SHARDEX_SLOW_LOOK (__lxstat, (int v, const char* p, struct stat* s), (v, p, s), p)
SHARDEX_SLOW_LOOK (__lxstat64, (int v, const char* p, struct stat64* s), (v, p, s), p)
SHARDEX_SLOW_LOOK (__fxstatat, (int v, int d, const char* p, struct stat* s, int f), (v, d, p, s, f), p)
SHARDEX_SLOW_LOOK (__fxstatat64, (int v, int d, const char* p, struct stat64* s, int f), (v, d, p, s, f), p)
