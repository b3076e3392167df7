// A VST3 host as bare as one can be, for what a plug-in leaves behind in a host's process: the
// module opened (dlopen, ModuleEntry), its factory asked for the processor's component, which is
// initialised, then terminated and released, the module told to exit and closed (ModuleExit,
// dlclose), as many times as asked. After each cycle it prints the times and the threads the
// process has, those named as the plug-in's read thread among them:
//
//     shardex_vst3_module_cycles [cycles [bundle]]
//     "cycle N create_ms=… close_ms=… read_threads=… threads=…"
//
// No SDK: the few calls it makes are declared here, as the VST3 interfaces lay them out.

#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// The interfaces are the module's, not this program's: outside an anonymous namespace, so that
// the compiler never takes the declarations here for the only implementations there are.
namespace vst3
{
using Result = std::int32_t;
using Id = char[16];

struct Unknown
{
    virtual Result queryInterface (const Id iid, void** object) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;
};

struct ClassInfo
{
    Id cid;
    std::int32_t cardinality;
    char category[32];
    char name[64];
};

struct FactoryInfo
{
    char vendor[64], url[256], email[128];
    std::int32_t flags;
};

struct PluginFactory : Unknown
{
    virtual Result getFactoryInfo (FactoryInfo* info) = 0;
    virtual std::int32_t countClasses() = 0;
    virtual Result getClassInfo (std::int32_t index, ClassInfo* info) = 0;
    virtual Result createInstance (const char* cid, const char* iid, void** object) = 0;
};

struct PluginBase : Unknown
{
    virtual Result initialize (Unknown* context) = 0;
    virtual Result terminate() = 0;
};

}

namespace
{
using namespace vst3;

// IComponent's identifier, as the interfaces give it off Windows.
constexpr unsigned char componentIid[16] = { 0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                             0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02 };

double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The threads of this process, and those of them with that name. */
void countThreads (const char* name, int& named, int& all)
{
    named = all = 0;

    if (auto* tasks = ::opendir ("/proc/self/task"))
    {
        while (auto* task = ::readdir (tasks))
        {
            if (task->d_name[0] == '.')
                continue;

            ++all;
            std::ifstream comm (std::string ("/proc/self/task/") + task->d_name + "/comm");
            std::string threadName;
            std::getline (comm, threadName);
            named += threadName == name ? 1 : 0;
        }

        ::closedir (tasks);
    }
}

/** The bundle's module for this system: Contents/x86_64-linux/NAME.so. */
std::string moduleOf (const std::string& bundle)
{
    const auto slash = bundle.find_last_of ('/');
    auto name = bundle.substr (slash == std::string::npos ? 0 : slash + 1);
    name = name.substr (0, name.rfind (".vst3"));
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

bool runCycle (int number, const std::string& module)
{
    const auto started = nowMs();
    auto* handle = ::dlopen (module.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        std::fprintf (stderr, "the module did not open: %s\n", ::dlerror());
        return false;
    }

    auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (::dlsym (handle, "ModuleEntry"));
    auto* moduleExit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit"));
    auto* getFactory = reinterpret_cast<PluginFactory* (*)()> (::dlsym (handle, "GetPluginFactory"));

    if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (handle))
    {
        std::fprintf (stderr, "not a VST3 module\n");
        return false;
    }

    auto* factory = getFactory();
    PluginBase* component = nullptr;

    for (std::int32_t i = 0; factory != nullptr && component == nullptr && i < factory->countClasses(); ++i)
    {
        ClassInfo info {};

        if (factory->getClassInfo (i, &info) == 0 && std::strcmp (info.category, "Audio Module Class") == 0)
            factory->createInstance (info.cid, reinterpret_cast<const char*> (componentIid), reinterpret_cast<void**> (&component));
    }

    if (component == nullptr || component->initialize (nullptr) != 0)
    {
        std::fprintf (stderr, "no component\n");
        return false;
    }

    const auto created = nowMs();
    component->terminate();
    component->release();
    factory->release();
    moduleExit();
    ::dlclose (handle);
    const auto closed = nowMs();

    int readThreads = 0, threads = 0;
    countThreads ("SharedReads", readThreads, threads);
    std::printf ("cycle %d create_ms=%.2f close_ms=%.2f read_threads=%d threads=%d\n", number, created - started,
                 closed - created, readThreads, threads);
    std::fflush (stdout);
    return true;
}
}

int main (int argc, char** argv)
{
    const auto cycles = argc > 1 ? std::atoi (argv[1]) : 8;
    const std::string bundle (argc > 2 ? argv[2] : SHARDEX_VST3_PATH);
    const auto module = moduleOf (bundle);

    for (int i = 1; i <= cycles; ++i)
        if (! runCycle (i, module))
            return 1;

    return 0;
}
