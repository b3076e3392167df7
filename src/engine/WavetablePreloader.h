#pragma once

#include "engine/Wavetable.h"

/**
    Starts loading the wavetables among a list of files on a thread of its own, in the list's
    order: each file that is a wavetable (WavetableFiles::isWavetableFile) is asked of the
    cache, which starts loading it. So the start-up judges the waves folder's files off the
    thread that creates the plug-in, and the wavetable menu still finds them loading or
    loaded.

    start and the destructor on one thread (the loader's); the run on the preloader's own.
    Destruction stops the run first, so the cache must outlive the preloader.
*/
class WavetablePreloader : private juce::Thread
{
public:
    explicit WavetablePreloader (WavetableCache& cache);
    ~WavetablePreloader() override;

    /** Stops a run under way and starts one over these files. */
    void start (juce::Array<juce::File> files);

    /** Waits until the run has ended; true when it has. */
    bool waitUntilDone (int timeoutMilliseconds);

private:
    void run() override;

    WavetableCache& cache;
    juce::Array<juce::File> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetablePreloader)
};
