/*
 * Implements the test helpers declared in TestSupport.h: environment isolation that points the
 * plug-in's folders and locale into a temporary tree, message-loop pumping with timeouts, thread
 * counting from /proc, and scoped faults (a file size limit, a read-only folder, a full disk).
 * Each scoped class changes process or thread state in its constructor and puts it back in its
 * destructor, so they must be destroyed in reverse order of creation when nested.
 * pumpMessagesUntil is the loop under both startJuceTimerThread and runMessagesPostedSoFar.
 * JuceEnvironment holds the single GUI initialiser for the whole run.
 */
#include "unit/support/TestSupport.h"
#include "unit/support/RemoveTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace shardex::test
{
// Saved and cleared as a whole so no value from the machine reaches a test; the locale variables
// are here so texts come out in one fixed language, of which only LANG is set again.
static const char* const folderVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                               "SHARDEX_SYSTEM_DATA_DIR", "SHARDEX_UPDATE_SERVER",
                                               "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

ScopedTestFolders::ScopedTestFolders()
{
    // Only variables that are set get saved, so the destructor unsets the rest and an unset
    // variable ends unset again.
    for (auto* v : folderVariables)
        if (auto* value = std::getenv (v))
            saved.set (v, value);

    root = juce::File::createTempFile ("shardex-test");
    root.createDirectory();
    config = root.getChildFile ("config");
    userData = root.getChildFile ("data");
    systemData = root.getChildFile ("system");

    // Clearing all before setting a few leaves XDG_DATA_DIRS, SHARDEX_UPDATE_SERVER and the LC_
    // variables unset for the object's lifetime.
    for (auto* v : folderVariables)
        ::unsetenv (v);

    ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    ::setenv ("SHARDEX_SYSTEM_DATA_DIR", systemData.getFullPathName().toRawUTF8(), 1);
    ::setenv ("LANG", "en_GB.UTF-8", 1);
}

ScopedTestFolders::~ScopedTestFolders()
{
    for (auto* v : folderVariables)
    {
        if (saved.containsKey (v))
            ::setenv (v, saved[v].toRawUTF8(), 1);
        else
            ::unsetenv (v);
    }

    // The tree is handed to removeTree only after the variables point back at their previous
    // folders.
    removeTree (root);
}

ScopedEnv::ScopedEnv (const char* n, const char* value) : name (n)
{
    auto* old = std::getenv (n);
    // hadValue tells an unset variable from one set to an empty string, which previous alone
    // cannot.
    hadValue = old != nullptr;
    previous = hadValue ? juce::String (old) : juce::String();

    // A null value means the variable is unset for the object's lifetime.
    if (value != nullptr)
        ::setenv (n, value, 1);
    else
        ::unsetenv (n);
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue)
        ::setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        ::unsetenv (name.toRawUTF8());
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool startJuceTimerThread()
{
    struct Once : juce::Timer
    {
        void timerCallback() override { fired = true; stopTimer(); }
        bool fired = false;
    } once;

    // The 1 ms timer can fire only once the timer thread runs, so seeing its callback proves the
    // thread is up.
    once.startTimer (1);
    return pumpMessagesUntil ([&once] { return once.fired; });
}

bool runMessagesPostedSoFar (int timeoutMilliseconds)
{
    // Shared: a marker that runs after a timeout must not write into a finished call.
    auto markerRan = std::make_shared<std::atomic<bool>> (false);

    if (! juce::MessageManager::callAsync ([markerRan] { markerRan->store (true); }))
        return false;

    // The shared flag outlives this call, so a marker that runs after a timeout still writes into
    // live memory.
    return pumpMessagesUntil ([markerRan] { return markerRan->load(); }, timeoutMilliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // The condition is checked before any pump: one already true returns at once, and with a zero
    // timeout a false one returns false without pumping.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages (5);
    }

    return true;
}

double threadCpuMilliseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    // For example 2 s and 500000000 ns give 2500.0 ms.
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

int countThreadsNamed (const juce::String& name)
{
    int count = 0;

    // Each thread is a directory; its comm file holds the name and a newline, which trim removes.
    for (auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

ScopedFileSizeLimit::ScopedFileSizeLimit (long long bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ::getrlimit (RLIMIT_FSIZE, &previous);
    previousSoft = (long long) previous.rlim_cur;
    previousHard = (long long) previous.rlim_max;
    rlimit tiny = previous;
    // Only the soft limit is lowered; keeping the hard one lets the destructor raise the soft
    // limit back without privileges.
    tiny.rlim_cur = (rlim_t) bytes;
    ::setrlimit (RLIMIT_FSIZE, &tiny);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit previous { (rlim_t) previousSoft, (rlim_t) previousHard };
    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);
}

namespace
{
// The calling thread's capability sets, through the raw system calls (no libcap here).
bool changeOwnDacOverride (bool enable)
{
    // Version 3 takes two data entries; data[0] holds capabilities 0 to 31, CAP_DAC_OVERRIDE among
    // them.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};

    if (::syscall (SYS_capget, &header, data) != 0)
        return false;

    const auto bit = 1u << CAP_DAC_OVERRIDE;

    // Enabling only restores the bit where the permitted set still has it.
    if (enable)
        data[0].effective |= (data[0].permitted & bit);
    else
        data[0].effective &= ~bit;

    return ::syscall (SYS_capset, &header, data) == 0;
}
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f) : folder (f)
{
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    // Root ignores mode bits through CAP_DAC_OVERRIDE, so only then is it dropped, and
    // droppedOverride makes the destructor restore only what was dropped.
    droppedOverride = ::geteuid() == 0 && changeOwnDacOverride (false);
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    if (droppedOverride)
        changeOwnDacOverride (true);

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

bool ScopedReadOnlyFolder::isReadOnly() const
{
    const auto probe = folder.getChildFile ("probe-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    // O_EXCL with a random name never opens an existing file; the probe is removed when creation
    // succeeds.
    const auto fd = ::open (probe.getFullPathName().toRawUTF8(), O_CREAT | O_EXCL | O_WRONLY, 0644);

    if (fd < 0)
        return true;

    ::close (fd);
    ::unlink (probe.getFullPathName().toRawUTF8());
    return false;
}

ScopedFullDisk::ScopedFullDisk (const juce::File& f) : folder (f)
{
    // Kept open so the destructor can return the thread to the process's namespace with setns.
    processNamespace = ::open ("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);

    // A new namespace for this thread alone (its file-system context goes with it); the mount
    // is kept from the namespace it was copied from.
    if (processNamespace < 0 || ::unshare (CLONE_NEWNS) != 0)
        return;

    entered = true;
    // Making / recursively private first keeps the tmpfs mount from propagating to other
    // namespaces; 64k makes fill quick.
    mounted = ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount ("shardex-test", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
}

ScopedFullDisk::~ScopedFullDisk()
{
    // Back to the process's namespace; the one left, with its mount, goes with its last user.
    if (entered)
        ::setns (processNamespace, CLONE_NEWNS);

    if (processNamespace >= 0)
        ::close (processNamespace);
}

bool ScopedFullDisk::fill()
{
    const auto fd = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    const char block[4096] {};
    ssize_t written;

    do
        written = ::write (fd, block, sizeof (block));
    while (written > 0);

    // Only ENOSPC counts as full; another error, or a zero-byte write, gives false. The filler
    // stays in the tmpfs.
    const auto full = written < 0 && errno == ENOSPC;
    ::close (fd);
    return full;
}

void JuceEnvironment::SetUp()
{
    initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

void JuceEnvironment::TearDown()
{
    initialiser.reset();
}
}
