#include "core/LatencyReporter.h"

namespace corvel
{
LatencyReporter::LatencyReporter (juce::AudioProcessor& processorToReportFor, InstanceTick& t)
    : processor (processorToReportFor), tick (t), registration (t, [this] { return reportPending(); })
{
    latest.store (processor.getLatencySamples());
}

void LatencyReporter::reportNow (int latencySamples)
{
    pending.discard();
    latest.store (latencySamples);

    if (latencySamples != processor.getLatencySamples())
        processor.setLatencySamples (latencySamples);
}

void LatencyReporter::reportFromProcessing (int latencySamples) noexcept
{
    if (latencySamples == latest.load())
        return;

    latest.store (latencySamples);

    // A host processing on the message thread, or a tool without one, is not a real-time
    // caller: nothing to hand over to.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || tick.isMessageThread())
    {
        reportNow (latencySamples);
        return;
    }

    pending.post (latencySamples);
}

bool LatencyReporter::reportPending()
{
    if (const auto latencySamples = pending.take(); latencySamples && *latencySamples != processor.getLatencySamples())
        processor.setLatencySamples (*latencySamples);

    return false;
}
}
