#include "core/LatencyReporter.h"

namespace corvel
{
LatencyReporter::LatencyReporter (juce::AudioProcessor& processorToReportFor) : processor (processorToReportFor)
{
    latest.store (processor.getLatencySamples());

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread.store (juce::Thread::getCurrentThreadId());

    // Started here: the audio thread cannot start a timer without taking the timer's lock.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (pollIntervalMs);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
}

void LatencyReporter::reportNow (int latencySamples)
{
    pending.store (nothingPending);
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
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Thread::getCurrentThreadId() == messageThread.load())
    {
        reportNow (latencySamples);
        return;
    }

    pending.store (latencySamples);
}

void LatencyReporter::timerCallback()
{
    messageThread.store (juce::Thread::getCurrentThreadId());
    const auto latencySamples = pending.exchange (nothingPending);

    if (latencySamples != nothingPending && latencySamples != processor.getLatencySamples())
        processor.setLatencySamples (latencySamples);
}
}
