#pragma once

#include "controls/AttachedParamsControlBase.h"

namespace corvel
{
/** The common part of our attachments that bind a control to one parameter. Same threads as
    AttachedParamsControlBase. */
class AttachedControlBase : public AttachedParamsControlBase
{
public:
    AttachedControlBase (juce::AudioProcessorValueTreeState&, const juce::String& parameterID);

protected:
    /** Shows a real value of the parameter on the control. Message thread. */
    virtual void showValue (float newValue) = 0;

    /** The last real value the tree reported. */
    float getLastValue() const noexcept { return AttachedParamsControlBase::getLastValue (0); }
    /** Null when the tree has no parameter of that ID. */
    juce::RangedAudioParameter* getAttachedParameter() const { return getParameter (paramID); }

    /** Writes a chosen item's index as the parameter's value, in one gesture of a new undo
        transaction; an index the parameter already holds (or none, -1) writes nothing.
        Message thread. */
    void writeChosenIndex (int index);

    const juce::String paramID;

private:
    void setValue (const juce::String&, float newValue) final { showValue (newValue); }
};
}
