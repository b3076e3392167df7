#include "core/params/ParameterValuesAction.h"
#include "core/params/TreeStateSync.h"
#include "core/ThreadRules.h"

#include <cmath>

namespace corvel
{
namespace
{
    /** The normalised value to set for the parameter to read back the one it read when captured.
        On a skewed range a value does not always survive its trip through the normalised form:
        setting what was read may store a value a few steps off the one that was heard, while a
        neighbour of it stores that very value. */
    float settingThatReadsBack (const juce::AudioProcessorParameter& parameter, float wanted)
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);

        if (ranged == nullptr)
            return wanted;

        auto readsBack = [&] (float normalised) { return ranged->convertTo0to1 (ranged->convertFrom0to1 (normalised)) == wanted; };

        if (readsBack (wanted))
            return wanted;

        auto below = wanted, above = wanted;

        for (int step = 0; step < 256; ++step)
        {
            below = std::nextafter (below, 0.0f);
            above = std::nextafter (above, 1.0f);

            if (readsBack (below))
                return below;

            if (readsBack (above))
                return above;
        }

        return wanted;
    }
}

ParameterValuesAction::Values ParameterValuesAction::capture (const juce::AudioProcessor& processor)
{
    Values values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

ParameterValuesAction::ParameterValuesAction (juce::AudioProcessorValueTreeState& t, Values b, Values a)
    : tree (t), before (std::move (b)), after (std::move (a))
{
}

bool ParameterValuesAction::apply (const Values& values)
{
    jassert (threadrules::isMessageThread());

    const auto& parameters = tree.processor.getParameters();
    // What a parameter the step left alone keeps: a parameter set here may move it (a sync
    // switch writes its rates back when it flips), and nothing may move it for good.
    const auto atStart = capture (tree.processor);

    for (auto metaPass : { true, false })
    {
        for (size_t i = 0; i < values.size() && i < (size_t) parameters.size() && i < atStart.size() && i < before.size()
                           && i < after.size(); ++i)
        {
            auto* p = parameters[(int) i];
            const auto target = before[i] != after[i] ? values[i] : atStart[i];

            if (p->isMetaParameter() != metaPass || p->getValue() == target)
                continue;

            p->beginChangeGesture();
            p->setValueNotifyingHost (before[i] != after[i] ? settingThatReadsBack (*p, target) : target);
            p->endChangeGesture();
        }
    }

    treestatesync::takeLiveValues (tree);
    return true;  // never false: JUCE's undo manager would drop the whole history
}
}
