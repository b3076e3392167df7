#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace corvel
{
/**
    An undo step that changed many parameters at once (the randomiser's draw): it keeps every
    parameter's value from before and after it, and puts back those that the step changed,
    each to the very value it read then (a skewed range may need a neighbour of the normalised
    value for that) and in a gesture of its own for the host, meta parameters first, as a draw
    and a preset set them. A meta parameter may move others when it changes (a sync switch
    writes its rates back): set after it, those end at the values the step left, and those the
    step left alone at the values they had before the undo or redo. The parameter tree's state
    takes the values unrecorded, so its own write-out makes no step of them.

    Message thread.
*/
class ParameterValuesAction : public juce::UndoableAction
{
public:
    /** Every parameter's normalised value, in the processor's order. */
    using Values = std::vector<float>;
    static Values capture (const juce::AudioProcessor& processor);

    /** Performing it the first time, after the step has set the values itself, changes
        nothing but the tree's state. */
    ParameterValuesAction (juce::AudioProcessorValueTreeState& tree, Values before, Values after);

    bool perform() override { return apply (after); }
    bool undo() override { return apply (before); }
    int getSizeInUnits() override { return (int) sizeof (*this) + (int) (before.size() + after.size()) * (int) sizeof (float); }

private:
    bool apply (const Values& values);

    juce::AudioProcessorValueTreeState& tree;
    const Values before, after;
};
}
