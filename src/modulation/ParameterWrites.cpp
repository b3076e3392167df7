#include "modulation/ParameterWrites.h"

namespace qz
{
void setParameterFromRealValue (ExtendedParamWithID& p, float realValue)
{
    if (p.parameter == nullptr || ! std::isfinite (realValue))
        return;

    // The range's own conversion, so skewed and custom-mapped ranges land where their knob shows
    // it; a value beyond the range (a fast host tempo) is held at its end first.
    const auto inRange = juce::jlimit (p.range.start, p.range.end, realValue);
    const auto normalised = juce::jlimit (0.0f, 1.0f, p.range.convertTo0to1 (inRange));
    p.parameter->setValue (normalised);
    p.parameter->sendValueChangedMessageToListeners (normalised);
}
}
