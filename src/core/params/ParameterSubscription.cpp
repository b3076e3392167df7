/*
 * Keeps one listener attached to a list of tree parameters, from start until reset or destruction.
 * start records the tree, the listener and the IDs that reset later uses to detach.
 */
#include "core/params/ParameterSubscription.h"

#include <utility>

namespace corvel
{
void ParameterSubscription::start (juce::AudioProcessorValueTreeState& t, Listener& l, juce::StringArray parameterIds, Start how)
{
    jassert (tree == nullptr);  // once per subscription
    tree = &t;
    listener = &l;
    ids = std::move (parameterIds);

    for (const auto& id : ids)
    {
        // The listener is attached before it is told the current value, so a change made after
        // this point also reaches it.
        tree->addParameterListener (id, listener);

        // getRawParameterValue gives nullptr for an unknown ID, and that ID is then not reported.
        if (how == Start::hearingCurrentValues)
            if (auto* value = tree->getRawParameterValue (id))
                listener->parameterChanged (id, value->load());
    }
}

ParameterSubscription::~ParameterSubscription()
{
    reset();
}

void ParameterSubscription::reset()
{
    // Never started, or already reset: nothing to remove, so reset may run twice, including from
    // the destructor.
    if (tree == nullptr)
        return;

    for (const auto& id : ids)
        tree->removeParameterListener (id, listener);

    tree = nullptr;
    listener = nullptr;
}
}
