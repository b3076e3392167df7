#include "engine/RandomiserConfiguration.h"

const juce::StringArray& RandomiserExclusionRule::enableParameterIds()
{
    static const juce::StringArray ids { "InputFilterActive", "OutputFilterActive", "waveCrusherActive",
                                         "bitCrusherActive", "freqProcessorActive" };
    return ids;
}

RandomiserExclusionRule::RandomiserExclusionRule (corvel::ParamsRandomizer& r, juce::AudioProcessorValueTreeState& t,
                                                  const juce::StringArray& frequencyProcessorIds)
    : randomiser (r), tree (t)
{
    auto freqIds = frequencyProcessorIds;
    freqIds.removeString ("freqProcessorActive");

    groups.add ({ "InputFilterActive", { "InputFilterType", "InputFilterFreq", "InputFilterRes" } });
    groups.add ({ "OutputFilterActive", { "OutputFilterType", "OutputFilterFreq", "OutputFilterRes" } });
    groups.add ({ "waveCrusherActive", { "waveCrusherMorph", "waveCrusherSync", "waveCrusherPulseWidth", "waveCrusherDryWet" } });
    groups.add ({ "bitCrusherActive", { "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet" } });
    groups.add ({ "freqProcessorActive", freqIds });

    for (auto& id : enableParameterIds())
        tree.addParameterListener (id, this);

    randomiser.beforeRandomise = [this]
    {
        pending.store (false);
        update();
    };

    // Running before audio starts, so the flag raised by automation never needs to start it.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (pollIntervalMs);
}

RandomiserExclusionRule::~RandomiserExclusionRule()
{
    stopTimer();
    randomiser.beforeRandomise = nullptr;

    for (auto& id : enableParameterIds())
        tree.removeParameterListener (id, this);
}

void RandomiserExclusionRule::update()
{
    auto& excluded = randomiser.getExcludedIds();

    for (auto& group : groups)
    {
        if (group.ids.isEmpty())
            continue;

        auto* enable = tree.getParameter (group.enableId);
        const auto off = enable != nullptr && enable->getValue() <= 0.5f;
        const auto listed = excluded.contains (group.ids[0]);

        if (off == listed)
            continue;

        if (off)
        {
            for (auto& id : group.ids)
                excluded.addIfNotAlreadyThere (id);
        }
        else
        {
            for (auto& id : group.ids)
                excluded.removeString (id);
        }
    }
}

void RandomiserExclusionRule::parameterChanged (const juce::String&, float)
{
    // Only the five switches are listened to; the new value is read again by update().
    if (juce::MessageManager::existsAndIsCurrentThread())
        update();
    else
        pending.store (true);
}

void RandomiserExclusionRule::timerCallback()
{
    if (pending.exchange (false))
        update();
}

std::unique_ptr<RandomiserExclusionRule> configureRandomiser (corvel::ParamsRandomizer& randomiser,
                                                              juce::AudioProcessorValueTreeState& tree,
                                                              const juce::StringArray& frequencyProcessorIds)
{
    auto& excluded = randomiser.getExcludedIds();

    for (auto* id : { "wet", "dry", "bypassDrySignal", "bypassWetSignal", "LegacyEnvMode" })
        excluded.addIfNotAlreadyThere (id);

    for (auto& id : RandomiserExclusionRule::enableParameterIds())
        excluded.addIfNotAlreadyThere (id);

    for (auto* id : { "lfo0SyncOrFree", "lfo1SyncOrFree", "lfo2SyncOrFree" })
        excluded.addIfNotAlreadyThere (id);

    // Both filters draw among their first four types; the output filter's range is the same
    // as the input filter's.
    const auto typeStart = randomiser.getNormalisedParamValue ("InputFilterType", 0.0f);
    const auto typeEnd = randomiser.getNormalisedParamValue ("InputFilterType", 3.0f);
    randomiser.setParamRange ("InputFilterType", typeStart, typeEnd);
    randomiser.setParamRange ("OutputFilterType", typeStart, typeEnd);

    // LFO waveforms: the six named shapes only.
    for (int i = 0; i < 3; ++i)
    {
        const auto id = "lfo" + juce::String (i) + "Waveform";
        randomiser.setParamRange (id, randomiser.getNormalisedParamValue (id, 0.0f), randomiser.getNormalisedParamValue (id, 5.0f));
    }

    auto rule = std::make_unique<RandomiserExclusionRule> (randomiser, tree, frequencyProcessorIds);
    rule->update();
    return rule;
}
