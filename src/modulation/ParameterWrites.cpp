#include "modulation/ParameterWrites.h"

namespace qz
{
void setParameterFromRealValue (ExtendedParamWithID& p, float realValue)
{
    if (p.parameter == nullptr || ! std::isfinite (realValue))
        return;

    // The range's own conversion, so skewed and custom-mapped ranges land where their knob shows it.
    const auto normalised = juce::jlimit (0.0f, 1.0f, p.range.convertTo0to1 (realValue));
    p.parameter->setValue (normalised);
    p.parameter->sendValueChangedMessageToListeners (normalised);
}
}
