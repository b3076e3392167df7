#pragma once

#include <juce_core/juce_core.h>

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
}
