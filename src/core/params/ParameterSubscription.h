#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
/**
    A listener's hold on some parameters of a processor's tree: while it lasts, the listener
    hears every change of them, on whichever thread made it (the audio thread for host
    automation, a host's thread, the message thread), so a listener only stores what it hears.
    Starting it may tell the listener each parameter's current value at once, so the listener
    starts from the tree as it is.

    Started and destroyed while its owner is built or destroyed. Destroying it (or reset)
    stops the listening: an owner declares it after everything its listener touches, so it
    goes first.
*/
class ParameterSubscription
{
public:
    using Listener = juce::AudioProcessorValueTreeState::Listener;

    /** Whether the listener hears each parameter's current value as the subscription starts. */
    enum class Start { hearingCurrentValues, silently };

    ParameterSubscription() = default;
    ~ParameterSubscription();

    /** Makes the listener listen to those parameters of the tree, one after the other in the
        order given; hearing the current values, it is told each one's (the tree's raw value)
        as it starts listening to it. Once per subscription. */
    void start (juce::AudioProcessorValueTreeState& tree, Listener& listener, juce::StringArray parameterIds,
                Start = Start::hearingCurrentValues);

    /** Stops listening to every parameter. */
    void reset();

    /** The parameters listened to, in the order given. */
    const juce::StringArray& getParameterIds() const noexcept { return ids; }

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
    Listener* listener = nullptr;
    juce::StringArray ids;

    JUCE_DECLARE_NON_COPYABLE (ParameterSubscription)
};
}
