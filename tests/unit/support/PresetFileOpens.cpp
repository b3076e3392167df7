#include "unit/support/PresetFileOpens.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>

namespace
{
std::atomic<bool> presetOpensRecording { false };
std::mutex presetOpensLock;
juce::StringArray presetsOpenedOnMessageThread, presetsOpenedElsewhere;

void recordPresetOpen (const char* path)
{
    if (! presetOpensRecording.load() || path == nullptr)
        return;

    const auto length = std::strlen (path);
    static constexpr const char extension[] = ".qzpreset";

    if (length < sizeof (extension) - 1 || std::strcmp (path + length - (sizeof (extension) - 1), extension) != 0)
        return;

    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto name = juce::File (juce::CharPointer_UTF8 (path)).getFileName();
    const std::lock_guard<std::mutex> guard (presetOpensLock);
    (onMessageThread ? presetsOpenedOnMessageThread : presetsOpenedElsewhere).add (name);
}

using LibcOpenFunction = int (*) (const char*, int, ...);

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
    mode_t mode = 0;

    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }

    const auto fd = libcOpen() (path, flags, mode);

    if (fd >= 0)
        recordPresetOpen (path);

    return fd;
}

namespace shardex::test
{
PresetFileOpens::PresetFileOpens()
{
    {
        const std::lock_guard<std::mutex> guard (presetOpensLock);
        presetsOpenedOnMessageThread.clear();
        presetsOpenedElsewhere.clear();
    }

    presetOpensRecording = true;
}

PresetFileOpens::~PresetFileOpens() { presetOpensRecording = false; }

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
}
