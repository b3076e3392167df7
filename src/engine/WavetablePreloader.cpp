#include "engine/WavetablePreloader.h"

#include "engine/WavetableFiles.h"

namespace
{
// Each file costs a few hundred bytes read: a run stops long before this.
constexpr int stopTimeoutMilliseconds = 10000;
}

WavetablePreloader::WavetablePreloader (WavetableCache& c) : juce::Thread ("TablePreload"), cache (c)
{
}

WavetablePreloader::~WavetablePreloader()
{
    stopThread (stopTimeoutMilliseconds);
}

void WavetablePreloader::start (juce::Array<juce::File> files)
{
    stopThread (stopTimeoutMilliseconds);

    // Handed over before the thread starts, which is all the ordering the run needs.
    pending = std::move (files);

    if (! pending.isEmpty())
        startThread();
}

bool WavetablePreloader::waitUntilDone (int timeoutMilliseconds)
{
    return waitForThreadToExit (timeoutMilliseconds);
}

void WavetablePreloader::run()
{
    for (auto& file : pending)
    {
        if (threadShouldExit())
            return;

        if (WavetableFiles::isWavetableFile (file))
            getCachedWavetable (cache, file.getFullPathName());
    }
}
