#pragma once

#include <cstdint>
#include <cstring>

namespace qz
{
/**
    The last input and result of a conversion that depends on its input alone (a range's
    mapping, a level in decibels to a gain: a logarithm or a power): a block that reads the same
    value as the last one costs a compare. Inputs are compared bit for bit, so -0 and 0 stay
    apart and the result is always the one the conversion gives. Plain value type, audio-thread
    safe.
*/
struct ConversionCache
{
    template <typename Convert>
    float get (float input, Convert&& convert) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &input, sizeof bits);

        if (! valid || bits != inputBits)
        {
            output = convert (input);
            inputBits = bits;
            valid = true;
        }

        return output;
    }

    std::uint32_t inputBits = 0;
    float output = 0.0f;
    bool valid = false;
};
}
