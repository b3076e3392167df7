/*
 * Replaces the C library's open, stat, stat64, lstat, lstat64, access, realpath, fstatat and
 * opendir in the test program with versions that forward to the real ones after recording and
 * optionally blocking. While a PresetFileOpens lives, .qzpreset files that are opened are listed
 * by name, split by whether the JUCE message thread opened them, and preset entries looked at
 * through fstatat are listed too. A test can also block opens, folder walks and path looks whose
 * names hold a given text, or slow opens down. It then waits with waitUntilOpensAreHeld until a
 * thread is stuck and frees them with release. The lists sit under presetOpensLock, while the hold
 * settings and the held count sit under heldOpensLock with one condition variable.
 */
#include "unit/support/PresetFileOpens.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <sys/stat.h>

namespace
{
// Read without a lock by every wrapper, so calls made outside a PresetFileOpens scope go straight
// to the C library.
std::atomic<bool> presetOpensRecording { false };
std::mutex presetOpensLock;
juce::StringArray presetsOpenedOnMessageThread, presetsOpenedElsewhere, presetsLookedAtInAFolder;

// Matches the ".qzpreset" suffix case-sensitively. sizeof counts the terminating zero, hence the
// minus 1 (9 characters): for "a.qzpreset" (10 long) the comparison starts at offset 1.
bool isPresetPath (const char* path)
{
    if (! presetOpensRecording.load() || path == nullptr)
        return false;

    const auto length = std::strlen (path);
    static constexpr const char extension[] = ".qzpreset";
    return length >= sizeof (extension) - 1 && std::strcmp (path + length - (sizeof (extension) - 1), extension) == 0;
}

// Records only the file name, so two presets of one name in different banks give two equal
// entries.
void recordPresetOpen (const char* path)
{
    if (! isPresetPath (path))
        return;

    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto name = juce::File (juce::CharPointer_UTF8 (path)).getFileName();
    const std::lock_guard<std::mutex> guard (presetOpensLock);
    (onMessageThread ? presetsOpenedOnMessageThread : presetsOpenedElsewhere).add (name);
}

// Opens of preset files, and of walked folders, whose name holds the first two texts wait while
// they are not empty; looks at preset files whose name holds the third, once opened, likewise.
// Opens of preset files whose name holds the fourth take the time given.
std::mutex heldOpensLock;
// Notified both when a call starts waiting and on release, so the test thread waiting for holds
// and the held threads waiting for release share it.
std::condition_variable heldOpensChanged;
juce::String heldNamesContaining, heldFoldersContaining, heldLooksContaining, slowNamesContaining;
// Looks at a folder whose name holds it, or at anything below one, wait while it is not empty.
juce::String silentFoldersContaining;
// slowOpenMs of 0 turns slowing off. looksLetPassAfterOpen is how many looks at an opened file
// pass before the next one waits.
int slowOpenMs = 0, looksLetPassAfterOpen = 0;
// The preset files opened, by name, each with the looks at it since.
std::map<juce::String, int> looksSinceOpened;
// Calls blocked right now in any kind of hold, read by waitUntilOpensAreHeld.
int opensHeldNow = 0;

// heldNames refers to one of the globals, so the wait predicate rereads it under the lock and
// wakes once release empties it. Only the text after the last '/' is matched.
void waitWhileHeld (const char* path, const juce::String& heldNames)
{
    std::unique_lock<std::mutex> held (heldOpensLock);

    if (heldNames.isEmpty())
        return;

    const auto* slash = std::strrchr (path, '/');

    if (! juce::String (juce::CharPointer_UTF8 (slash != nullptr ? slash + 1 : path)).contains (heldNames))
        return;

    ++opensHeldNow;
    heldOpensChanged.notify_all();
    heldOpensChanged.wait (held, [&heldNames] { return heldNames.isEmpty(); });
    --opensHeldNow;
}

// Resets the file's look count before the real open, so looks are counted from the latest open.
void waitWhileHeld (const char* path)
{
    if (! isPresetPath (path))
        return;

    {
        const auto name = juce::File (juce::CharPointer_UTF8 (path)).getFileName();
        std::unique_lock<std::mutex> held (heldOpensLock);
        looksSinceOpened[name] = 0;

        if (slowOpenMs > 0 && name.contains (slowNamesContaining))
        {
            // The lock is dropped for the sleep so that other threads, and release, are not
            // stalled behind a slow open.
            const auto delay = slowOpenMs;
            held.unlock();
            std::this_thread::sleep_for (std::chrono::milliseconds (delay));
        }
    }

    waitWhileHeld (path, heldNamesContaining);
}

/** True when a folder of the path, or what it names, has a name that holds the text. */
bool isAtOrBelowFolderNamed (const char* path, const juce::String& text)
{
    // Checks each '/'-separated part of the path. For "/a/HeldBank/x.qzpreset" and "Held", the
    // parts are "", "a" and "HeldBank", which matches.
    const std::string wanted (text.toRawUTF8());

    for (const char* part = path; *part != 0;)
    {
        const auto* end = std::strchr (part, '/');
        const auto length = end != nullptr ? (size_t) (end - part) : std::strlen (part);

        if (std::string_view (part, length).find (wanted) != std::string_view::npos)
            return true;

        // Steps past the part and at most one slash; the loop ends at the terminating zero.
        part += length;
        part += *part == '/' ? 1 : 0;
    }

    return false;
}

/** A look at a held folder, or at anything below it, waits as a walk into it does: a disk that
    stopped answering answers no look either. */
void waitWhileInHeldFolder (const char* path)
{
    // Unlike the opendir hold, this matches any part of the path, so everything below a silent
    // folder waits as well.
    if (! presetOpensRecording.load() || path == nullptr)
        return;

    std::unique_lock<std::mutex> held (heldOpensLock);

    if (silentFoldersContaining.isEmpty() || ! isAtOrBelowFolderNamed (path, silentFoldersContaining))
        return;

    ++opensHeldNow;
    heldOpensChanged.notify_all();
    heldOpensChanged.wait (held, [] { return silentFoldersContaining.isEmpty(); });
    --opensHeldNow;
}

// Folder holds come first. A preset file is held only if it was opened in this scope and its name
// holds the text, and only after the first looksLetPassAfterOpen looks. With 1, the first look
// sees 0 < 1 and passes, while the second sees 1 < 1 and waits. The count rises only when the
// earlier tests fail.
void waitWhileLookHeld (const char* path)
{
    waitWhileInHeldFolder (path);

    if (! isPresetPath (path))
        return;

    const auto name = juce::File (juce::CharPointer_UTF8 (path)).getFileName();
    std::unique_lock<std::mutex> held (heldOpensLock);
    const auto opened = looksSinceOpened.find (name);

    if (heldLooksContaining.isEmpty() || ! name.contains (heldLooksContaining) || opened == looksSinceOpened.end()
        || opened->second++ < looksLetPassAfterOpen)
        return;

    ++opensHeldNow;
    heldOpensChanged.notify_all();
    heldOpensChanged.wait (held, [] { return heldLooksContaining.isEmpty(); });
    --opensHeldNow;
}

using LibcOpenFunction = int (*) (const char*, int, ...);

// Looks up the C library's open behind this one once and keeps it in an atomic for later calls.
LibcOpenFunction libcOpen()
{
    static std::atomic<LibcOpenFunction> real { nullptr };
    auto function = real.load();

    if (function == nullptr)
    {
        function = reinterpret_cast<LibcOpenFunction> (::dlsym (RTLD_NEXT, "open"));
        real.store (function);
    }

    return function;
}
}

// An open() defined in the test program comes before the C library's for everything linked
// into it; it records, then forwards to the real one.
extern "C" int open (const char* path, int flags, ...)
{
    // A mode argument is passed only with O_CREAT or O_TMPFILE, so it is read only then; otherwise
    // 0 is forwarded.
    mode_t mode = 0;

    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }

    // The hold comes before the real open, so a held open has not yet touched the file. Only
    // successful opens are recorded.
    waitWhileHeld (path);
    const auto fd = libcOpen() (path, flags, mode);

    if (fd >= 0)
        recordPresetOpen (path);

    return fd;
}

// Likewise for the looks at a file by its path.
extern "C" int stat (const char* path, struct stat* info)
{
    using LibcStatFunction = int (*) (const char*, struct stat*);
    static const auto real = reinterpret_cast<LibcStatFunction> (::dlsym (RTLD_NEXT, "stat"));
    // stat and stat64 obey folder holds and look holds, whereas lstat, access and realpath obey
    // folder holds only.
    waitWhileLookHeld (path);
    return real (path, info);
}

// JUCE's looks (File::exists, isDirectory, existsAsFile, isSymbolicLink...) and ours at a
// path, likewise.
extern "C" int stat64 (const char* path, struct stat64* info)
{
    using LibcStat64Function = int (*) (const char*, struct stat64*);
    static const auto real = reinterpret_cast<LibcStat64Function> (::dlsym (RTLD_NEXT, "stat64"));
    waitWhileLookHeld (path);
    return real (path, info);
}

extern "C" int lstat (const char* path, struct stat* info)
{
    using LibcLstatFunction = int (*) (const char*, struct stat*);
    static const auto real = reinterpret_cast<LibcLstatFunction> (::dlsym (RTLD_NEXT, "lstat"));
    waitWhileInHeldFolder (path);
    return real (path, info);
}

extern "C" int lstat64 (const char* path, struct stat64* info)
{
    using LibcLstat64Function = int (*) (const char*, struct stat64*);
    static const auto real = reinterpret_cast<LibcLstat64Function> (::dlsym (RTLD_NEXT, "lstat64"));
    waitWhileInHeldFolder (path);
    return real (path, info);
}

extern "C" int access (const char* path, int mode)
{
    using LibcAccessFunction = int (*) (const char*, int);
    static const auto real = reinterpret_cast<LibcAccessFunction> (::dlsym (RTLD_NEXT, "access"));
    waitWhileInHeldFolder (path);
    return real (path, mode);
}

extern "C" char* realpath (const char* path, char* resolved)
{
    using LibcRealpathFunction = char* (*) (const char*, char*);
    static const auto real = reinterpret_cast<LibcRealpathFunction> (::dlsym (RTLD_NEXT, "realpath"));
    waitWhileInHeldFolder (path);
    return real (path, resolved);
}

// Likewise for the looks of a folder walk at the entries of the folder it has open.
extern "C" int fstatat (int folder, const char* name, struct stat* info, int flags)
{
    using LibcFstatatFunction = int (*) (int, const char*, struct stat*, int);
    static const auto real = reinterpret_cast<LibcFstatatFunction> (::dlsym (RTLD_NEXT, "fstatat"));

    // The name is the entry relative to the open folder, so the entry name is what gets recorded.
    // No hold applies here.
    if (isPresetPath (name))
    {
        const std::lock_guard<std::mutex> guard (presetOpensLock);
        presetsLookedAtInAFolder.add (juce::CharPointer_UTF8 (name));
    }

    return real (folder, name, info, flags);
}

// Likewise for the folders a walk opens.
extern "C" DIR* opendir (const char* path)
{
    using LibcOpendirFunction = DIR* (*) (const char*);
    static const auto real = reinterpret_cast<LibcOpendirFunction> (::dlsym (RTLD_NEXT, "opendir"));

    // Matches heldFoldersContaining against the text after the last '/' of the path.
    if (presetOpensRecording.load())
        waitWhileHeld (path, heldFoldersContaining);

    return real (path);
}

namespace shardex::test
{
// Clears the lists and look counts under their own locks before recording starts. Hold settings
// are left as release last set them.
PresetFileOpens::PresetFileOpens()
{
    {
        const std::lock_guard<std::mutex> guard (heldOpensLock);
        looksSinceOpened.clear();
    }

    {
        const std::lock_guard<std::mutex> guard (presetOpensLock);
        presetsOpenedOnMessageThread.clear();
        presetsOpenedElsewhere.clear();
        presetsLookedAtInAFolder.clear();
    }

    presetOpensRecording = true;
}

PresetFileOpens::~PresetFileOpens()
{
    // Releasing first wakes any blocked threads before recording stops.
    release();
    presetOpensRecording = false;
}

void PresetFileOpens::holdOpensOf (const juce::String& nameContaining)
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    heldNamesContaining = nameContaining;
}

void PresetFileOpens::holdWalksInto (const juce::String& folderNameContaining)
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    heldFoldersContaining = folderNameContaining;
}

// Also holds stat, lstat, access and realpath on any path with a part holding the text, not just
// opendir on the folder.
void PresetFileOpens::holdEverythingInto (const juce::String& folderNameContaining)
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    heldFoldersContaining = folderNameContaining;
    silentFoldersContaining = folderNameContaining;
}

// Holds looks at opened preset files whose names hold the text, once looksLetPass looks since
// their latest open have passed.
void PresetFileOpens::holdLooksAfterReadsOf (const juce::String& nameContaining, int looksLetPass)
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    heldLooksContaining = nameContaining;
    looksLetPassAfterOpen = looksLetPass;
}

void PresetFileOpens::slowOpensOf (const juce::String& nameContaining, int milliseconds)
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    slowNamesContaining = nameContaining;
    slowOpenMs = milliseconds;
}

// Emptying every text makes each waiting predicate true, and notify_all wakes the waiters.
// looksLetPassAfterOpen is kept, but it has no effect while heldLooksContaining is empty.
void PresetFileOpens::release()
{
    const std::lock_guard<std::mutex> guard (heldOpensLock);
    heldNamesContaining = {};
    heldFoldersContaining = {};
    silentFoldersContaining = {};
    heldLooksContaining = {};
    slowNamesContaining = {};
    slowOpenMs = 0;
    heldOpensChanged.notify_all();
}

bool PresetFileOpens::waitUntilAnOpenIsHeld (int timeoutMs) const
{
    return waitUntilOpensAreHeld (1, timeoutMs);
}

// Counts holds of every kind together and returns false if fewer than count are held when the
// timeout runs out.
bool PresetFileOpens::waitUntilOpensAreHeld (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> held (heldOpensLock);
    return heldOpensChanged.wait_for (held, std::chrono::milliseconds (timeoutMs), [count] { return opensHeldNow >= count; });
}

// Returns a copy taken under the lock, so the caller can read it while other threads keep
// recording.
juce::StringArray PresetFileOpens::onMessageThread() const
{
    const std::lock_guard<std::mutex> guard (presetOpensLock);
    return presetsOpenedOnMessageThread;
}

juce::StringArray PresetFileOpens::elsewhere() const
{
    const std::lock_guard<std::mutex> guard (presetOpensLock);
    return presetsOpenedElsewhere;
}

juce::StringArray PresetFileOpens::lookedAtInAFolder() const
{
    const std::lock_guard<std::mutex> guard (presetOpensLock);
    return presetsLookedAtInAFolder;
}
}
