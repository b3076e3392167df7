#include "core/params/ParameterValuesAction.h"
#include "core/params/TreeStateSync.h"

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
    const auto& parameters = tree.processor.getParameters();
    const auto beforeApply = capture (tree.processor);

    for (auto metaPass : { true, false })
    {
        for (size_t i = 0; i < values.size() && i < (size_t) parameters.size() && i < before.size() && i < after.size(); ++i)
        {
            auto* p = parameters[(int) i];

            if (p->isMetaParameter() != metaPass || p->getValue() == values[i])
                continue;

            // One the step kept goes back only if a meta parameter set just before moved it
            // (a sync switch writes its rates back).
            if (before[i] == after[i] && (metaPass || p->getValue() == beforeApply[i]))
                continue;

            p->beginChangeGesture();
            p->setValueNotifyingHost (settingThatReadsBack (*p, values[i]));
            p->endChangeGesture();
        }
    }

    treestatesync::takeLiveValues (tree);
    return true;  // never false: JUCE's undo manager would drop the whole history
}
}
