#pragma once

#include <cstdint>
#include <string>

namespace shardex::validator
{
/**
    Watches heap allocations (the malloc family, which operator new uses too) and mutex locks
    (pthread_mutex_lock) on the thread that processes, while a ScopedProcessingWatch lives.

    The hosted plug-in is a separate library, but it calls malloc and pthread_mutex_lock through
    the dynamic linker, so this program's definitions see its calls as well as its own. Each
    event's call stack is walked and sorted by where it came from:
    - insideProcessBlock: a frame of the plug-in's processBlock (found in the library's symbol
      table) is on the stack: the plug-in's own audio code. Must stay at zero.
      That includes latency changes: they are reported from the message thread, since JUCE's
      VST3 wrapper posts a restart message (a lock, and an allocation when the queue grows).
    - insideParameterListener: a frame of one of the plug-in's own parameter listeners
      (parameterChanged (const juce::String&, float)) is on the stack, none of processBlock:
      host automation reaches them on the processing thread through the wrapper, before the
      block. Allocations there must stay at zero; locks are JUCE's listener lists' own and
      are counted, not refused.
    - pluginWrapper: frames of the plug-in library, none of them in processBlock: JUCE's
      VST3/LV2 wrapper code compiled into the plug-in (the callback lock around each block,
      the parameters' listener locks as host changes are handed over before the block, and in
      JUCE 7.0.5's VST3 wrapper a copy of its channel mapping, with allocations, every block).
      Counted and printed, not refused: it is JUCE's code, not ours.
    - hostOnly: no frame of the plug-in library: JUCE's hosting classes in this program.
*/
struct RealtimeCounts
{
    int insideProcessBlockAllocations = 0, insideProcessBlockLocks = 0;
    int insideParameterListenerAllocations = 0, insideParameterListenerLocks = 0;
    int pluginWrapperAllocations = 0, pluginWrapperLocks = 0;
    int hostOnlyAllocations = 0, hostOnlyLocks = 0;

    RealtimeCounts& operator+= (const RealtimeCounts& other);
};

/** Looks up the plug-in libraries loaded now (file names ending in "Shardex.so") and the
    address range of their processBlock. Call after loading an instance. False when no loaded
    plug-in library has processBlock in its symbol table (a stripped build). */
bool findPluginCode();

/** How many of the plug-in's own parameter listeners findPluginCode found (0 in a stripped
    build: then no event is counted as inside one). */
int numParameterListenersFound();

/** The call sites (library file and offset, for addr2line) of the first events counted
    inside processBlock, one per line. */
std::string describeFirstProcessBlockEvents();

/** Forgets the call sites recorded so far. */
void forgetProcessBlockEvents();

/** Counts what the calling thread does while it lives. Not nestable. */
class ScopedProcessingWatch
{
public:
    explicit ScopedProcessingWatch (RealtimeCounts& destination);
    ~ScopedProcessingWatch();

private:
    RealtimeCounts& destination;
};
}
