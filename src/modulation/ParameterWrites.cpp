#include "modulation/ParameterWrites.h"

namespace qz
{
void setParameterFromRealValue (ExtendedParamWithID& p, float realValue)
{
    if (p.parameter == nullptr || ! std::isfinite (realValue))
        return;

    // The range's own conversion, so skewed and custom-mapped ranges land where their knob shows it.
    // A value beyond the range (a synced rate faster than the free range allows) takes its end:
    // the conversion itself accepts only values inside the range.
    const auto inside = juce::jlimit (p.range.start, p.range.end, realValue);
    const auto normalised = juce::jlimit (0.0f, 1.0f, p.range.convertTo0to1 (inside));
    p.parameter->setValue (normalised);
    p.parameter->sendValueChangedMessageToListeners (normalised);
}
}
