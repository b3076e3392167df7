// A bare LV2 host that unloads the plug-in while a read it let go is still under way, as a host
// does that closes its last instance and drops the module: it loads the module, makes instances,
// waits until a read of a preset is held (the slow-reads library, "held"), closes every
// instance, unloads the module, then lets the read return and waits until it has ended. A
// module that went while its read thread was still in it takes the process down there.
//
//     shardex_unloading_lv2_host MODULE [instances]
//
// Run with the slow-reads library before the C library (LD_PRELOAD), SHARDEX_SLOW_READS_MS=held
// and SHARDEX_SLOW_READS_NAMED naming one preset of the user's library. Exit code 0 once the
// process is down to its own thread again, but for idle read threads kept for later reads;
// with SHARDEX_WITHHOLD_MODULE_PIN set, a module that asks to be kept loaded is not (see dlopen
// below), to show what the request is for.

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/atom/atom.h>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Every dlopen of the process, the module's too, comes here first (this one symbol is exported
// from the program). A request to keep a module loaded for good (RTLD_NODELETE) is withheld when
// asked: the module is opened without it and let go at once, so the caller sees success and the
// module can still be unloaded.
extern "C" void* dlopen (const char* file, int mode)
{
    static const auto real = reinterpret_cast<void* (*) (const char*, int)> (::dlsym (RTLD_NEXT, "dlopen"));

    if ((mode & RTLD_NODELETE) == 0 || std::getenv ("SHARDEX_WITHHOLD_MODULE_PIN") == nullptr)
        return real (file, mode);

    void* handle = real (file, mode & ~RTLD_NODELETE);

    if (handle != nullptr)
        ::dlclose (handle);

    return handle;
}

namespace
{
/** The URIDs of the host: the index of the URI, from 1. */
struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);

        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) (i + 1);

        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }
};

/** The names of the process's threads other than the main one, to say which never ended. */
std::string otherThreadNames()
{
    std::string names;

    if (auto* tasks = ::opendir ("/proc/self/task"))
    {
        while (auto* entry = ::readdir (tasks))
        {
            if (entry->d_name[0] == '.' || std::atoi (entry->d_name) == (int) ::getpid())
                continue;

            char name[64] {};

            if (auto* comm = std::fopen (("/proc/self/task/" + std::string (entry->d_name) + "/comm").c_str(), "r"))
            {
                if (std::fgets (name, sizeof (name), comm) != nullptr)
                    name[std::strcspn (name, "\n")] = 0;

                std::fclose (comm);
            }

            names += std::string (names.empty() ? "" : ", ") + name;
        }

        ::closedir (tasks);
    }

    return names;
}

bool onlyIdleThreadsLeft()
{
    auto names = otherThreadNames();

    for (std::string::size_type at; (at = names.find ("SharedReadsIdle")) != std::string::npos;)
        names.erase (at, std::strlen ("SharedReadsIdle"));

    return names.find_first_not_of (", ") == std::string::npos;
}

bool isLoaded (const char* module)
{
    void* handle = ::dlopen (module, RTLD_NOW | RTLD_NOLOAD);

    if (handle == nullptr)
        return false;

    ::dlclose (handle);
    return true;
}

template <typename Function>
Function preloaded (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_DEFAULT, name));
}

int fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    return 1;
}
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail ("usage: shardex_unloading_lv2_host MODULE [instances]");

    const char* module = argv[1];
    const int instances = argc > 2 ? std::atoi (argv[2]) : 2;
    const auto waitUntilHeld = preloaded<bool (*) (int)> ("shardex_slow_reads_wait_until_held");
    const auto release = preloaded<void (*)()> ("shardex_slow_reads_release");

    if (waitUntilHeld == nullptr || release == nullptr)
        return fail ("the slow-reads library is not loaded");

    void* library = ::dlopen (module, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return fail (::dlerror());

    const auto entry = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (::dlsym (library, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = entry != nullptr ? entry (0) : nullptr;

    if (descriptor == nullptr)
        return fail ("the module has no LV2 plug-in");

    UridMap uris;
    LV2_URID_Map map { &uris, &UridMap::map };
    const int32_t maxBlockLength = 512;
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uris, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          UridMap::map (&uris, LV2_ATOM__Int), &maxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    std::string bundle (module);
    bundle.erase (bundle.find_last_of ('/') + 1);
    std::vector<LV2_Handle> made;

    for (int i = 0; i < instances; ++i)
    {
        auto* instance = descriptor->instantiate (descriptor, 48000.0, bundle.c_str(), features);

        if (instance == nullptr)
            return fail ("no instance");

        made.push_back (instance);
    }

    if (! waitUntilHeld (20000))
        return fail ("no read of the held preset began");

    for (auto* instance : made)
        descriptor->cleanup (instance);

    ::dlclose (library);
    std::printf ("closed and unloaded with the read under way; module still mapped: %s\n", isLoaded (module) ? "yes" : "no");
    std::fflush (stdout);

    // The read returns into whatever is left of the module.
    release();

    // The read's thread then ends, or, its module kept loaded, waits idle to serve a later
    // queue of reads ("SharedReadsIdle").
    for (int waited = 0; ! onlyIdleThreadsLeft(); waited += 5)
    {
        if (waited > 20000)
            return fail (("the read's thread never ended; threads left: " + otherThreadNames()).c_str());

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    std::printf ("the read ended\n");
    return 0;
}
