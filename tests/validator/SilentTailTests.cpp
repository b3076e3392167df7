#include "HostedPlugin.h"
#include "OutputChecks.h"
#include "StateEdits.h"

#include <cmath>
#include <iostream>

#if defined(__SSE__) || defined(__x86_64__)
 #include <xmmintrin.h>
#endif

namespace shardex::validator
{
namespace
{
using SilentTail = HostedPluginTest;

bool hostFlushesDenormals()
{
   #if defined(__SSE__) || defined(__x86_64__)
    return (_mm_getcsr() & 0x8040) != 0;  // flush-to-zero or denormals-are-zero
   #else
    return false;
   #endif
}

// Five seconds of noise, then thirty of silence, with every block working and resonant
// filters, and nothing on the host's side flushing denormals: the tail holds no subnormal
// sample and decays to silence. (What the tail costs is measured in the benchmarks.)
TEST_P (SilentTail, NoiseThenSilenceDecaysToSilenceWithoutSubnormals)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 1024;
    auto p = load (rate, blockSize);
    ASSERT_NE (p, nullptr);

    const struct { const char* name; float value; } settings[] = {
        { "Input Filter Bypass", 1.0f }, { "Input Filter Res", 0.95f }, { "Input Filter Type ", 1.0f / 15.0f },
        { "Output Filter Bypass", 1.0f }, { "Output Filter Res", 0.95f }, { "Output Filter Type ", 3.0f / 15.0f },
        { "Bitcrush Bypass", 1.0f }, { "Bitcrush Drive", 0.5f }, { "Bitcrush Crush", 0.3f }, { "Bitcrush Downsamp", 0.3f },
        { "Wavecrush Bypass", 1.0f }, { "Wavecrush Morph", 0.6f },
        { "Freq Processor Bypass", 1.0f }, { "Freq Processor Mode", 1.0f },
        { "Output - Wet Bypass", 1.0f }, { "Output - Dry Bypass", 1.0f },
    };

    for (const auto& s : settings)
    {
        auto* parameter = findParameter (*p, s.name);
        ASSERT_NE (parameter, nullptr) << s.name;
        parameter->setValueNotifyingHost (s.value);
    }

    settle (*p);
    auto state = stateXml (*p);
    ASSERT_NE (state, nullptr);
    juce::Random random (8);
    setRandomConnections (*state, random, 8);
    restoreState (*p, *state);
    settle (*p);

    ASSERT_FALSE (hostFlushesDenormals());

    const auto bodyLength = (int) rate * 5, tailLength = (int) rate * 30;
    auto input = makeNoise (bodyLength + tailLength, 4, 0.5f);
    for (int c = 0; c < 2; ++c)
        input.clear (c, bodyLength, tailLength);

    const auto output = render (*p, input, [] { return blockSize; });

    EXPECT_EQ (findOutputFault (output), "");
    EXPECT_GT (output.getMagnitude (0, bodyLength), 0.01f);

    // Silence within the tail: the last second is below -140 dBFS.
    const auto lastSecond = output.getMagnitude (bodyLength + tailLength - (int) rate, (int) rate);
    std::cout << GetParam().name << ": peak of the last second of the tail " << lastSecond << std::endl;
    EXPECT_LT (lastSecond, 1.0e-7f);
}

INSTANTIATE_TEST_SUITE_P (Formats, SilentTail, ::testing::ValuesIn (allFormats()), formatName);
}
}
