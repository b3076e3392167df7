#include "core/params/ParameterValuesAction.h"
#include "core/params/TreeStateSync.h"

namespace corvel
{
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

    for (auto metaPass : { true, false })
    {
        for (size_t i = 0; i < values.size() && i < (size_t) parameters.size() && i < before.size() && i < after.size(); ++i)
        {
            auto* p = parameters[(int) i];

            if (p->isMetaParameter() != metaPass || before[i] == after[i] || p->getValue() == values[i])
                continue;

            p->beginChangeGesture();
            p->setValueNotifyingHost (values[i]);
            p->endChangeGesture();
        }
    }

    treestatesync::takeLiveValues (tree);
    return true;  // never false: JUCE's undo manager would drop the whole history
}
}
