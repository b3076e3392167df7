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
    in the middle of a block. A latency found while processing is therefore only left as a
    PendingValue, and the instance's tick reports it on the message thread; on the
    message thread, or where no message thread exists, it is reported at once.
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

    juce::AudioProcessor& processor;
    InstanceTick& tick;
    std::atomic<int> latest { 0 };
    PendingValue<int> pending { registration, PendingValue<int>::TickWake::fromAudioThread };
    // Last: it calls into the members above.
    InstanceTick::Registration registration;
};
}
