#pragma once

#include "core/params/ExtendedParamWithID.h"

namespace qz
{
/** Sets a parameter to a value in its own units (hertz, percent...) and tells the host, as if
    the user had moved it. The value is clipped to the parameter's range. Writes even when the
    parameter already holds that value. */
void setParameterFromRealValue (ExtendedParamWithID& parameter, float realValue);
}
