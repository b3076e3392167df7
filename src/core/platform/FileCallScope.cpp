#include "core/platform/FileCallScope.h"
#include "core/ThreadRules.h"

#if defined (__GNUC__)
 // Placed by the C library when it loads the module: no first use allocates, and a walk of
 // thousands of entries pays one load per call.
 #define SHARDEX_LOADED_WITH_MODULE __attribute__ ((tls_model ("initial-exec")))
#else
 #define SHARDEX_LOADED_WITH_MODULE
#endif

namespace corvel
{
namespace
{
    // Constant-initialised and trivially destroyed: no guard, no initialisation call.
    thread_local FileCallScope::Watcher* watcherOfThisThread SHARDEX_LOADED_WITH_MODULE = nullptr;
    thread_local int callsUnderWay SHARDEX_LOADED_WITH_MODULE = 0;
}

FileCallScope::FileCallScope (const char* path) noexcept
{
    // A host may be waiting for what the thread holds, for as long as the call takes.
    jassert (threadrules::mayTouchFiles());

    if (callsUnderWay++ == 0 && watcherOfThisThread != nullptr)
        watcherOfThisThread->callBegins (path);
}

FileCallScope::~FileCallScope()
{
    if (--callsUnderWay == 0 && watcherOfThisThread != nullptr)
        watcherOfThisThread->callEnded();
}

void FileCallScope::watchThisThread (Watcher* watcher) noexcept
{
    watcherOfThisThread = watcher;
}
}
