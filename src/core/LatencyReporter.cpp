#include "core/LatencyReporter.h"
#include "core/ThreadRules.h"

namespace corvel
{
LatencyReporter::LatencyReporter (juce::AudioProcessor& processorToReportFor, InstanceTick& t)
    : processor (processorToReportFor), tick (t), registration (t, [this] { return reportPending(); })
{
    latest.store (processor.getLatencySamples());
}

void LatencyReporter::reportNow (int latencySamples)
{
    // A host that processes on the message thread reports from its block (see below).
    jassert (threadrules::isMessageThread() || ! threadrules::isAudioThread());

    const juce::ScopedLock sl (reportLock);
    latest.store (latencySamples);
    reportLatest();
}

void LatencyReporter::reportFromProcessing (int latencySamples) noexcept
{
    if (latencySamples == latest.load())
        return;

    // A host processing on the message thread, or a tool without one, is not a real-time
    // caller: nothing to hand over to.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || tick.isMessageThread())
    {
        reportNow (latencySamples);
        return;
    }

    // Stored before the notice: the tick that takes it reports this latency or a newer one.
    latest.store (latencySamples);
    pending.post();
}

bool LatencyReporter::reportPending()
{
    if (pending.take())
    {
        const juce::ScopedLock sl (reportLock);
        reportLatest();
    }

    return false;
}

void LatencyReporter::reportLatest()
{
    // Read under the lock: a preparation that stored a newer latency meanwhile has reported it.
    if (const auto newest = latest.load(); newest != processor.getLatencySamples())
        processor.setLatencySamples (newest);
}
}
