/*
 * Binds a control to a single parameter through the multi-parameter base, and writes a chosen
 * item's index as that parameter's value.
 */
#include "controls/AttachedControlBase.h"
#include "core/ThreadRules.h"

namespace corvel
{
AttachedControlBase::AttachedControlBase (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter)
    : AttachedParamsControlBase (tree, juce::Array<juce::RangedAudioParameter*> { &parameter })
{
}

void AttachedControlBase::writeChosenIndex (int index)
{
    jassert (threadrules::isMessageThread());

    auto* parameter = getAttachedParameter();

    // The comparison is in real values: a choice parameter at index 2 converts back to 2.0, so
    // choosing 2 again returns here.
    if (index < 0 || parameter == nullptr || (float) index == parameter->convertFrom0to1 (parameter->getValue()))
        return;

    beginNewTransaction();
    parameter->beginChangeGesture();
    setNewUnnormalisedValue (*parameter, (float) index);
    endChangeGesture (*parameter);
}
}
