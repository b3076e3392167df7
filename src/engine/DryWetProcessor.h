#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace qz
{
/** Value texts of a switch: the off text below 0.5, the on text from 0.5. */
struct ToggleTextHelper
{
    juce::String offText, onText;

    juce::String toText (float value) const { return value < 0.5f ? offText : onText; }
    float fromText (const juce::String& text) const { return text == onText ? 1.0f : 0.0f; }
};

/** Value texts of a level in decibels: "-inf" at or below the minimum level. */
struct InfinityTextHelper
{
    float minimumLevel = -48.0f;

    juce::String toText (float value) const
    {
        if (value <= minimumLevel)
            return "-inf";

        if (std::abs (value) <= 1.0e-8f)
            return "0";

        return juce::String (value, 1);
    }

    float fromText (const juce::String& text) const { return text.getFloatValue(); }
};

/**
    The output stage: dry and wet levels with their switches. Creates its four parameters in
    the tree and follows the switches.
*/
class DryWetProcessor : private juce::AudioProcessorValueTreeState::Listener
{
public:
    DryWetProcessor (juce::AudioProcessorValueTreeState& tree,
                     const juce::String& dryId, const juce::String& wetId,
                     const juce::String& dryBypassId, const juce::String& wetBypassId,
                     const juce::String& namePrefix, const juce::String& destinationPrefix);
    ~DryWetProcessor() override;

    bool isDryMuted() const noexcept { return dryMuted.load(); }
    bool isWetMuted() const noexcept { return wetMuted.load(); }

    static constexpr float minimumLevel = -48.0f;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::RangedAudioParameter* createLevelParameter (const juce::String& id, const juce::String& name);
    juce::RangedAudioParameter* createToggleParameter (const juce::String& id, const juce::String& name,
                                                       const juce::String& offText, const juce::String& onText);

    juce::AudioProcessorValueTreeState& parameters;
    const juce::StringArray parameterIds;
    const juce::String destinationPrefix;
    std::atomic<bool> dryMuted { false }, wetMuted { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetProcessor)
};
}
