#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

namespace shardex::validator
{
/** The output limiter lets nothing louder than its threshold through once its attack has had
    time to act (its threshold is 4, about +12 dBFS). */
constexpr float limiterCeiling = 4.0f;
/** Margin over the ceiling, and how long (samples) output may stay above it: the attack
    closes in on its target by 1/64 a sample, so even a peak a thousand times the ceiling is
    under it within about 400 samples. */
constexpr float limiterMargin = 1.1f;
constexpr int limiterAttackAllowance = 1024;

/** Empty when every sample is finite and normal (or zero) and the output stays under the
    limiter's ceiling beyond its attack; else what went wrong first, and where. */
std::string findOutputFault (const juce::AudioBuffer<float>& output);

/** Largest absolute difference between two buffers of the same size. */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int fromSample = 0);
}
