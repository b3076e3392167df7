#include "modulation/ParameterWrites.h"

namespace qz
{
void setParameterFromRealValue (ExtendedParamWithID& p, float realValue)
{
    if (p.parameter == nullptr || ! std::isfinite (realValue))
        return;

    // The range's own conversion, so skewed and custom-mapped ranges land where their knob shows it.
    // Clamped first: the range asserts on a value outside it (a rate carried over from the
    // other sync mode may lie beyond this knob's end).
    const auto normalised = p.range.convertTo0to1 (juce::jlimit (p.range.start, p.range.end, realValue));
    p.parameter->setValue (normalised);
    p.parameter->sendValueChangedMessageToListeners (normalised);
}
}
