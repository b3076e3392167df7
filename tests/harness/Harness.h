#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace shardex::harness
{
/** Once per process, before anything of the plug-in exists: points every folder the plug-in
    may touch (home, settings, user and system data) into a fresh temporary folder and starts
    JUCE's message manager on the calling thread. Returns the temporary folder. */
juce::File startEnvironment();

/** For programs that end by exit() (libFuzzer): the callback deletes what the program made;
    then JUCE shuts down and the temporary folder goes. Call it right after making the
    objects. */
void atExit (std::function<void()> callback);

/** For programs that delete what they made: delivers what is left in the queue, shuts
    JUCE down and removes the temporary folder. */
void stopEnvironment();

/** Delivers the messages queued for the message thread (async updates, callAsync), for at
    most two seconds. */
void pumpMessages();

/** A fresh empty folder (what was there before is removed). */
juce::File emptyFolder (const juce::File& folder);
}
