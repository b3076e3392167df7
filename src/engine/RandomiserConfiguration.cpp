/*
 * Keeps the randomiser away from parameters it must not draw and from the settings of modules that
 * are switched off. configureRandomiser adds the fixed exclusions and narrowed ranges once, then
 * builds a RandomiserExclusionRule and applies it. The rule pairs each enable switch with its
 * module's parameters and listens to the switches. Its update() adds or removes a whole group in
 * the randomiser's excluded list. A change heard off the message thread only posts a flag, which
 * the instance tick or the randomiser's beforeRandomise hook turns into an update.
 */
#include "engine/RandomiserConfiguration.h"
#include "core/ThreadRules.h"
#include "engine/BitCrusherProcessor.h"
#include "engine/FiltersProcessor.h"
#include "engine/FreqProcessor.h"
#include "engine/ShardexProcessor.h"
#include "engine/WaveCrusherProcessor.h"
#include "modulation/LfoProcessor.h"

const juce::StringArray& RandomiserExclusionRule::enableParameterIds()
{
    // Built on the first call and shared. configureRandomiser also puts these IDs into the
    // excluded list, so the randomiser does not draw the switches themselves.
    static const juce::StringArray ids { FiltersProcessor::inputFilterIds().active, FiltersProcessor::outputFilterIds().active,
                                         WaveCrusherProcessor::activeId, BitCrusherProcessor::activeId,
                                         FreqProcessor::activeId };
    return ids;
}

RandomiserExclusionRule::RandomiserExclusionRule (corvel::ParamsRandomizer& r, juce::AudioProcessorValueTreeState& t,
                                                  const juce::StringArray& frequencyProcessorIds, corvel::InstanceTick& instanceTick)
    : randomiser (r), tree (t), tick (instanceTick),
      registration (instanceTick, [this]
                    {
                        // Picks up a change that parameterChanged posted from a thread other than
                        // the message thread, and applies it here.
                        if (pending.take())
                            update();

                        return false;
                    })
{
    auto freqIds = frequencyProcessorIds;
    // The switch must stay out of its own group: update() would otherwise remove it from the fixed
    // exclusions whenever the module is on.
    freqIds.removeString (FreqProcessor::activeId);

    // Each group holds its enable ID, then the parameters it governs; update() checks only the
    // first of those.
    for (auto& filter : { FiltersProcessor::inputFilterIds(), FiltersProcessor::outputFilterIds() })
        groups.add ({ filter.active, { filter.type, filter.freq, filter.res } });

    using Wave = WaveCrusherProcessor;
    groups.add ({ Wave::activeId, { Wave::morphId, Wave::syncId, Wave::pulseWidthId, Wave::dryWetId } });
    using Bit = BitCrusherProcessor;
    groups.add ({ Bit::activeId, { Bit::driveId, Bit::crushId, Bit::downsampleId, Bit::dryWetId } });
    groups.add ({ FreqProcessor::activeId, freqIds });

    // Silently: the current values send no notification, which is why configureRandomiser calls
    // update() once after construction.
    subscription.start (tree, *this, enableParameterIds(), corvel::ParameterSubscription::Start::silently);

    // Right before each draw the exclusions are brought in line directly; a posted flag is dropped
    // because this update already reads every switch.
    randomiser.beforeRandomise = [this]
    {
        pending.discard();
        update();
    };
}

RandomiserExclusionRule::~RandomiserExclusionRule()
{
    // Unregistered first so the tick no longer calls update() during destruction; the hook is then
    // cleared so the randomiser stops calling into this object.
    registration.reset();
    randomiser.beforeRandomise = nullptr;
}

void RandomiserExclusionRule::update()
{
    jassert (corvel::threadrules::isMessageThread());

    auto& excluded = randomiser.getExcludedIds();

    for (auto& group : groups)
    {
        if (group.ids.isEmpty())
            continue;

        auto* enable = tree.getParameter (group.enableId);
        // A missing switch counts as on, so its group stays drawable; a normalised value of 0.5 or
        // below counts as off.
        const auto off = enable != nullptr && enable->getValue() <= 0.5f;
        // Groups are added and removed whole, so the first ID stands for the rest.
        const auto listed = excluded.contains (group.ids[0]);

        if (off == listed)
            continue;

        // Example: the bit crusher switched from 1 to 0 makes off true with drive not yet listed,
        // so drive, crush, downsample and dry/wet are all added; switching back removes all four.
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
    if (tick.isMessageThread())
    {
        update();
        return;
    }

    // Off the message thread only a flag is raised; the tick or the next randomisation applies it.
    pending.post();
}

std::unique_ptr<RandomiserExclusionRule> configureRandomiser (corvel::ParamsRandomizer& randomiser,
                                                              juce::AudioProcessorValueTreeState& tree,
                                                              const juce::StringArray& frequencyProcessorIds,
                                                              corvel::InstanceTick& tick)
{
    jassert (corvel::threadrules::isMessageThread());

    auto& excluded = randomiser.getExcludedIds();

    // Output levels, their bypasses and the legacy envelope mode stay out of every draw.
    for (auto* id : { ShardexProcessor::wetId, ShardexProcessor::dryId, ShardexProcessor::dryBypassId,
                      ShardexProcessor::wetBypassId, ShardexProcessor::legacyEnvModeId })
        excluded.addIfNotAlreadyThere (id);

    for (auto& id : RandomiserExclusionRule::enableParameterIds())
        excluded.addIfNotAlreadyThere (id);

    for (int i = 0; i < ShardexProcessor::numLfos; ++i)
        excluded.addIfNotAlreadyThere (qz::LfoProcessor::syncOrFreeId (i));

    // A drawn latency option would make the host's latency jump by the longest waveset, and
    // the hidden state marker is no setting at all.
    excluded.addIfNotAlreadyThere (WaveCrusherProcessor::latencyOptionId);
    excluded.addIfNotAlreadyThere (corvel::PluginProcessor::internalParamId);

    // Both filters draw among their first four types; the output filter's range is the same
    // as the input filter's.
    const auto inputType = FiltersProcessor::inputFilterIds().type;
    // Plain values 0 and 3 converted to normalised ones, so a draw falls between the first and
    // fourth type.
    const auto typeStart = randomiser.getNormalisedParamValue (inputType, 0.0f);
    const auto typeEnd = randomiser.getNormalisedParamValue (inputType, 3.0f);
    randomiser.setParamRange (inputType, typeStart, typeEnd);
    randomiser.setParamRange (FiltersProcessor::outputFilterIds().type, typeStart, typeEnd);

    // LFO waveforms: the six named shapes only.
    for (int i = 0; i < ShardexProcessor::numLfos; ++i)
    {
        const auto id = qz::LfoProcessor::waveformId (i);
        // Plain values 0 to 5, the six waveforms.
        randomiser.setParamRange (id, randomiser.getNormalisedParamValue (id, 0.0f), randomiser.getNormalisedParamValue (id, 5.0f));
    }

    auto rule = std::make_unique<RandomiserExclusionRule> (randomiser, tree, frequencyProcessorIds, tick);
    // Applies the current switch states at once, since the subscription started silently.
    rule->update();
    return rule;
}
