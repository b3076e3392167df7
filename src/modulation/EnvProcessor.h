#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "modulation/ModulationSource.h"
#include "modulation/SourceGain.h"

#include <array>
#include <atomic>
#include <memory>

namespace qz
{
class ModulationMatrix;

/**
    The envelope follower: a peak follower per channel of the plug-in's input with separate
    attack and release times ("<prefix>Attack", "<prefix>Release", in ms), followed by the
    output gain. The follower's state carries on across blocks and across per-sample runs.

    In the legacy mode the attack and release knob positions (0..1) are taken as milliseconds,
    which makes the follower nearly instantaneous.
*/
class EnvProcessor : public ModulationSource
{
public:
    /** Creates the parameters "<idPrefix>Attack", "Release" and "Gain", named with namePrefix,
        and registers them with the matrix under destinationPrefix. */
    EnvProcessor (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                  const juce::String& name, const juce::String& displayName,
                  const juce::String& idPrefix, const juce::String& namePrefix, const juce::String& destinationPrefix);

    bool hasModulatedParameters() override;
    void reset() override;
    void prepare (int blockSize, float sampleRate) override;
    /** Keeps a view of the block's audio, valid for this block only. */
    void setInput (const juce::dsp::AudioBlock<float>& audio, juce::MidiBuffer&) override { input = audio; }
    void process (float* const* outputs, int startSample, int numSamples, int numChannels) override;

    /** Set by the engine at the start of every block from the "LegacyEnvMode" parameter. */
    std::atomic<bool> legacyMode { false };

    std::unique_ptr<ExtendedParamWithIDModulatable> attackParam, releaseParam;
    std::unique_ptr<SourceGain> gain;

    static constexpr float attackDefault = 50.0f;
    static constexpr float releaseDefault = 500.0f;

    /** Per-sample smoothing factor for a time in ms: 0 means an instant attack. */
    static float attackCoefficient (float milliseconds, float sampleRate) noexcept;
    /** Never faster than one sample. */
    static float releaseCoefficient (float milliseconds, float sampleRate) noexcept;

protected:
    void resumeAfterSkipping() noexcept override;

private:
    struct Follower
    {
        /** Recomputes a coefficient only when its time changed. */
        void setTimes (float attackMs, float releaseMs) noexcept;
        float next (float magnitude) noexcept;
        /** Both channels' next values over [start, end), each exactly as next gives them: the
            two envelopes side by side in one vector register. */
        static void runPair (Follower& left, Follower& right, const float* inLeft, const float* inRight,
                             float* outLeft, float* outRight, int start, int end) noexcept;

        float sampleRate = 0.0f;
        float attackTime = 0.0f, attackCoef = 0.0f;
        float releaseTime = 0.0f, releaseCoef = 0.0f;
        float envelope = 0.0f;
    };

    juce::dsp::AudioBlock<float> input;
    std::array<Follower, 2> followers;
    juce::AudioBuffer<float> attackBuffer, releaseBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvProcessor)
};
}
