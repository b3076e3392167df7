#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    A call into the file system (an open, a read, a look, a listing) under way on the calling
    thread, for as long as it lives. Our file-call wrappers (safefiles, folderscan, the stamps
    of files and folders) make one around their system calls, with nothing of JUCE inside it,
    so that:

    - a debug build checks, as the call starts, that the thread holds nothing a host may wait
      for: the state lock, a cache's lock, a lease's use (threadrules::mayTouchFiles);
    - a thread whose calls are watched (the shared read thread's) tells its watcher when one
      begins and ends. A call that did not return in time may be given up meanwhile; its end
      learns so before any code of the caller runs again, and once the caller's owner has let
      go it never returns to the caller (see SharedReadThread).

    Scopes may nest: only the outermost is told. Neither locks nor allocates on a thread without
    a watcher. Any thread.
*/
class FileCallScope
{
public:
    /** What a thread's file calls tell. It hears of calls that may return while the process
        exits: it uses nothing but the standard library. */
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        /** path: what the call names, the caller's text, alive until the call has ended. */
        virtual void callBegins (const char* path) noexcept = 0;
        /** May never return: a call given up after the caller's owner let go. */
        virtual void callEnded() noexcept = 0;
    };

    explicit FileCallScope (const char* path) noexcept;
    ~FileCallScope();

    /** From now on the calling thread's calls are told to the watcher (null: to none). */
    static void watchThisThread (Watcher* watcher) noexcept;

    JUCE_DECLARE_NON_COPYABLE (FileCallScope)
};
}
