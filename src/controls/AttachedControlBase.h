#pragma once

#include "controls/AttachedParamsControlBase.h"

namespace corvel
{
/** The common part of our attachments that bind a control to one parameter. Same threads as
    AttachedParamsControlBase. */
class AttachedControlBase : public AttachedParamsControlBase
{
public:
    /** The parameter must be one of the tree's. */
    AttachedControlBase (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&);

protected:
    /** Shows a real value of the parameter on the control. Message thread. */
    virtual void showValue (float newValue) = 0;

    /** The last real value the tree reported. */
    float getLastValue() const noexcept { return AttachedParamsControlBase::getLastValue (0); }
    /** The bound parameter. */
    juce::RangedAudioParameter* getAttachedParameter() const noexcept { return getParameter (0); }

    /** Writes a chosen item's index as the parameter's value, in one gesture of a new undo
        transaction; an index the parameter already holds (or none, -1) writes nothing.
        Message thread. */
    void writeChosenIndex (int index);

private:
    void setValue (const juce::String&, float newValue) final { showValue (newValue); }
};
}
