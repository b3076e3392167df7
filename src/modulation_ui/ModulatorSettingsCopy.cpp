#include "modulation_ui/ModulatorSettingsCopy.h"
#include "modulation/EnvProcessor.h"
#include "modulation/LfoProcessor.h"
#include "modulation/StepSequencerProcessor.h"

#include <typeinfo>

namespace qz
{
namespace
{
const SourceGain* gainOf (const ModulationSource& source)
{
    if (auto* lfo = dynamic_cast<const LfoProcessor*> (&source))
        return lfo->gain.get();

    if (auto* seq = dynamic_cast<const StepSequencerProcessor*> (&source))
        return seq->gain.get();

    if (auto* env = dynamic_cast<const EnvProcessor*> (&source))
        return env->gain.get();

    return nullptr;
}

/**
    Sets parameters one after the other, each inside a change gesture, in the copy's order:
    undone, the old values go back in that same order, the mode switch first, so the switch's
    write-back of its rates never has the last word (the tree's own record of the change, in
    the same transaction, is undone before this and restores the values in the order of its
    IDs).
*/
class SetValuesAction final : public juce::UndoableAction
{
public:
    SetValuesAction (juce::AudioProcessorValueTreeState& parameterTree, juce::StringArray parameterIDs,
                     juce::Array<float> valuesBefore, juce::Array<float> valuesAfter)
        : tree (parameterTree), ids (std::move (parameterIDs)), before (std::move (valuesBefore)), after (std::move (valuesAfter))
    {
    }

    bool perform() override { return apply (after); }
    bool undo() override { return apply (before); }
    int getSizeInUnits() override { return (int) sizeof (*this) + ids.size() * 16; }

private:
    bool apply (const juce::Array<float>& values)
    {
        for (int i = 0; i < ids.size(); ++i)
        {
            if (auto* parameter = tree.getParameter (ids[i]))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (values[i]);
                parameter->endChangeGesture();
            }
        }

        return true;
    }

    juce::AudioProcessorValueTreeState& tree;
    const juce::StringArray ids;
    const juce::Array<float> before, after;
};

/** "SyncOrFree" (the entry ending so) first, the others in the given order. */
juce::StringArray syncSwitchFirst (const juce::StringArray& ids)
{
    juce::StringArray ordered;

    for (const auto& id : ids)
        if (id.endsWith ("SyncOrFree"))
            ordered.add (id);

    for (const auto& id : ids)
        if (! id.endsWith ("SyncOrFree"))
            ordered.add (id);

    return ordered;
}
}

juce::AudioProcessorValueTreeState* ModulatorSettingsCopy::parameterTreeOf (const ModulationSource& source)
{
    const auto* gain = gainOf (source);
    return gain != nullptr && gain->gainParam != nullptr ? gain->gainParam->state : nullptr;
}

juce::StringArray ModulatorSettingsCopy::copyOrderOf (const ModulationSource& source)
{
    if (auto* lfo = dynamic_cast<const LfoProcessor*> (&source))
        return syncSwitchFirst (lfo->getParameterIDs());

    if (auto* seq = dynamic_cast<const StepSequencerProcessor*> (&source))
    {
        juce::StringArray lastToFirst;

        for (int i = seq->getParameterIDs().size(); --i >= 0;)
            lastToFirst.add (seq->getParameterIDs()[i]);

        return syncSwitchFirst (lastToFirst);
    }

    if (auto* env = dynamic_cast<const EnvProcessor*> (&source))
        if (env->attackParam != nullptr && env->gain != nullptr && env->gain->gainParam != nullptr && env->releaseParam != nullptr)
            return { env->attackParam->paramID, env->gain->gainParam->paramID, env->releaseParam->paramID };

    return {};
}

juce::Array<juce::RangedAudioParameter*> ModulatorSettingsCopy::copiedParametersOf (const ModulationSource& source)
{
    juce::Array<juce::RangedAudioParameter*> parameters;

    // The modulators list their parameters by ID.
    if (auto* tree = parameterTreeOf (source))
        for (const auto& id : copyOrderOf (source))
            parameters.add (tree->getParameter (id));

    return parameters;
}

bool ModulatorSettingsCopy::copy (const ModulationSource& from, ModulationSource& to)
{
    if (&from == &to || typeid (from) != typeid (to))
        return false;

    auto* fromTree = parameterTreeOf (from);
    auto* toTree = parameterTreeOf (to);
    const auto fromIDs = copyOrderOf (from);
    const auto toIDs = copyOrderOf (to);

    if (fromTree == nullptr || toTree == nullptr || fromIDs.isEmpty() || fromIDs.size() != toIDs.size())
        return false;

    juce::StringArray ids;
    juce::Array<float> before, after;

    for (int i = 0; i < fromIDs.size(); ++i)
    {
        if (auto* source = fromTree->getParameter (fromIDs[i]))
            if (auto* target = toTree->getParameter (toIDs[i]))
            {
                ids.add (toIDs[i]);
                before.add (target->getValue());
                after.add (source->getValue());
            }
    }

    auto action = std::make_unique<SetValuesAction> (*toTree, ids, before, after);

    if (auto* undoManager = toTree->undoManager)
    {
        undoManager->beginNewTransaction();
        undoManager->perform (action.release());
        // The tree takes the new values into this transaction now, not at its next flush, when
        // another edit may have opened a transaction of its own.
        toTree->copyState();
    }
    else
    {
        action->perform();
    }

    return true;
}
}
