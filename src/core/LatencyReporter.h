#pragma once

#include "core/InstanceTick.h"
#include "core/PendingValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace corvel
{
/**
    Tells the host a processor's latency without touching the audio thread's timing.

    Reporting (AudioProcessor::setLatencySamples) goes through the wrappers' listeners, which
    take locks and post messages: fine on the message thread or while the host prepares, not
    in the middle of a block. A latency found while processing is therefore only noted, with a
    PendingValue notice, and the instance's tick reports it on the message thread; on the
    message thread, or where no message thread exists, it is reported at once.

    The host hears the newest latency last: every report, the host's preparation on its thread
    and the tick's on the message thread, happens one at a time under a lock of the reporter's
    and tells the latency given last to either call, not the one that was noted. A tick that
    meets the host's preparation then reports the preparation's latency or nothing, never an
    older one after it.
*/
class LatencyReporter
{
public:
    LatencyReporter (juce::AudioProcessor& processorToReportFor, InstanceTick& tick);

    /** While the host prepares or from the message thread: reports at once. */
    void reportNow (int latencySamples);

    /** From processing: no lock, no allocation; reported from the message thread shortly
        after when it changed. */
    void reportFromProcessing (int latencySamples) noexcept;

    /** The latency last given to either call, reported or about to be. */
    int getLatestLatency() const noexcept { return latest.load(); }

private:
    bool reportPending();
    /** Under reportLock: tells the host the latest latency unless it has it already. */
    void reportLatest();

    juce::AudioProcessor& processor;
    InstanceTick& tick;
    std::atomic<int> latest { 0 };
    // Taken by the host's preparation and the tick, never by processing.
    juce::CriticalSection reportLock;
    PendingValue<> pending { registration, PendingValue<>::TickWake::fromAudioThread };
    // Last: it calls into the members above.
    InstanceTick::Registration registration;
};
}
