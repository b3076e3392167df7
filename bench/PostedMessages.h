#pragma once

namespace juce
{
// JUCE's own, in juce_linux_Messaging.cpp: dispatches what one look at the run loop finds.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace shardex::bench
{
/** Runs every message posted so far, and those they post, as a host's loop would between two
    openings of the editor. Without it a program with no message loop keeps every posted
    message, and what it holds, until JUCE shuts down. */
inline void runPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}
}
