#pragma once

#include <juce_core/juce_core.h>

#include "unit/support/TestSupport.h"

namespace shardex::test
{
/** Voluntary context switches so far of this process's thread of that name ("JUCE Timer"):
    one for every time it went to sleep, so one for every wake-up; a busy machine adds
    involuntary ones, not these. -1 when there is no such thread. */
inline long long threadWakeUps (const juce::String& threadName)
{
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        if (task.getFile().getChildFile ("comm").loadFileAsString().trim() != threadName)
            continue;

        for (auto& line : juce::StringArray::fromLines (task.getFile().getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return -1;
}

/** How many threads this process has now. */
inline int threadsOfThisProcess()
{
    return (int) juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** JUCE's timer thread's wake-ups a second while this thread runs the message loop for
    windowMs. */
inline double timerWakeUpsPerSecondWhilePumping (int windowMs)
{
    const auto before = threadWakeUps ("JUCE Timer");
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pumpMessages (windowMs);
    return (double) (threadWakeUps ("JUCE Timer") - before) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);
}
}
