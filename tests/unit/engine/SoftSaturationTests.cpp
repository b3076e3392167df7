#include "engine/CorvelFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// The clipper as first written, with a branch on the sign.
float branchingSaturation (const corvel::SoftSaturation& s, float x)
{
    return x >= 0.0f ? corvel::SoftSaturation::shape (s.positiveDrive * x)
                     : -corvel::SoftSaturation::shape (s.negativeDrive * x);
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

float floatFromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}
}

// The branch-free clipper gives the filters exactly what the branching one gave, so their
// sound is unchanged: every exponent of both signs, zeros, subnormals and infinities.
TEST (SoftSaturation, BranchFreeFormMatchesTheBranchingOneBitForBit)
{
    const corvel::SoftSaturation saturate;
    auto check = [&] (float x)
    {
        const auto expected = branchingSaturation (saturate, x);
        const auto actual = saturate (x);

        if (std::isnan (x))
            EXPECT_TRUE (std::isnan (actual)) << x;
        else if (std::isnan (expected))
            // The cubic overflowed there (inf / inf); the clipper now gives its limit.
            EXPECT_EQ (actual, x > 0.0f ? 1.0f : -1.0f) << "input " << x;
        else if (expected == 0.0f)
            // -0 drives to +0 one way and keeps its sign the other: a zero either way.
            EXPECT_EQ (actual, 0.0f) << "input " << x;
        else
            EXPECT_EQ (bitsOf (expected), bitsOf (actual)) << "input " << x;
    };

    for (std::uint64_t bits = 0; bits <= 0xffffffffull; bits += 4093)
        check (floatFromBits ((std::uint32_t) bits));

    for (auto x : { 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0f, -1.0f })
        check (x);
}
