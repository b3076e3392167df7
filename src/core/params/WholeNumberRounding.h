#pragma once

#include <cmath>

namespace qz
{
/** Rounds to the nearest whole number, exact halves to the even one (2.5 -> 2, 3.5 -> 4).
    Value texts, ramp lengths and latencies all round this way, so 2.5 never shows as 3 in one
    place and 2 in another. Relies on the default floating-point rounding mode. */
inline double roundHalfToEven (double value) noexcept
{
    return std::nearbyint (value);
}
}
