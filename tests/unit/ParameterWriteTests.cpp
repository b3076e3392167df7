#include "modulation/ParameterWrites.h"
#include "StubProcessor.h"

#include <gtest/gtest.h>

// A real value beyond the parameter's range (a synced LFO rate of 21.3 Hz handed to a free
// rate that stops at 20 Hz) lands on the range's end, without the range's conversion
// asserting about it (the test log would show "JUCE Assertion failure").
TEST (ParameterWrites, RealValuesBeyondTheRangeTakeItsEnds)
{
    shardex::test::StubProcessor processor;
    auto* parameter = processor.tree.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "rate", 1 }, "Rate", juce::NormalisableRange<float> (0.01f, 20.0f, 0.0f, 0.3f), 2.0f));
    qz::ExtendedParamWithID rate (processor.tree, parameter);

    struct Case { float real, normalised; };
    for (auto c : { Case { 21.333f, 1.0f }, Case { 1.0e6f, 1.0f }, Case { 0.0f, 0.0f }, Case { -5.0f, 0.0f } })
    {
        qz::setParameterFromRealValue (rate, c.real);
        EXPECT_EQ (parameter->getValue(), c.normalised) << c.real;
    }

    qz::setParameterFromRealValue (rate, 2.0f);
    EXPECT_NEAR (rate.range.convertFrom0to1 (parameter->getValue()), 2.0f, 1.0e-4f);
}
