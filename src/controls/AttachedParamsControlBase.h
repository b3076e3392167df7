#pragma once

#include "core/InstanceTick.h"
#include "core/PendingValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace corvel
{
/**
    The common part of our attachments, which bind a control to parameters of the tree: it
    hears each parameter's changes, shows them on the control on the message thread, and
    writes the control's edits back as the host sees them.

    The tree tells of a change on the thread that made it, the audio thread included when the
    host automates. There the value is only stored in an atomic and a PendingValue notice
    raised (no lock, no allocation, no message), and the editor's tick shows it on the message
    thread. A change
    made on the message thread is shown at once. (JUCE's own ParameterAttachment posts a message
    from whatever thread changes the parameter, so it is not used here.)

    It keeps the parameter objects it binds and reads and writes them directly; their IDs only
    name them to the tree (its listeners and its state).

    Built, used and destroyed on the message thread (or under its lock, as a Linux plug-in
    wrapper builds the editor).
*/
class AttachedParamsControlBase : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Every parameter must be one of the tree's. */
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState&, const juce::Array<juce::RangedAudioParameter*>& parameters);
    ~AttachedParamsControlBase() override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: shows the values that other threads left waiting, now. */
    void showPendingValues();

    /** A slider range that maps, skews and snaps as the parameter's own range does. */
    static juce::NormalisableRange<double> makeSliderRange (const juce::NormalisableRange<float>&);

protected:
    /** Shows a real value of one of the IDs on the control. Message thread. */
    virtual void setValue (const juce::String& parameterID, float newValue) = 0;

    /** Gives the control every known parameter's current value; each attachment calls it once
        its control is ready. */
    void sendInitialUpdate();

    /** The last real value the tree reported for the ID at that index. */
    float getLastValue (int index) const noexcept;

    /** The parameter at that index, as given. */
    juce::RangedAudioParameter* getParameter (int index) const noexcept { return parameters[index]; }

    /** Starts a new undo transaction when the tree has an undo manager. */
    void beginNewTransaction();

    /** Writes a real value to the parameter, telling the host, unless it already holds it. */
    static void setNewUnnormalisedValue (juce::RangedAudioParameter&, float newValue);

    /** Ends the parameter's change gesture and puts its value into the tree's state now, with
        every value the edit moved with it (a sync switch writes its rates back). The tree
        writes values out on a timer of its own, under its undo manager: written now, an edit
        lands in the undo transaction open now, not in whichever one is open when the timer
        comes, so one stroke stays one undo step whatever its timing. */
    void endChangeGesture (juce::RangedAudioParameter&);

    juce::AudioProcessorValueTreeState& state;
    const juce::Array<juce::RangedAudioParameter*> parameters;
    const juce::StringArray paramIDs;

private:
    // JUCE's message thread, taken when built (asking JUCE later takes a lock, which the audio
    // thread must not): a change on any other thread, the host's thread that may have built
    // the control included, only raises the flag.
    const juce::Thread::ThreadID messageThread;
    std::unique_ptr<std::atomic<float>[]> lastValues;
    PendingValue<> valuesPending { tickRegistration, PendingValue<>::TickWake::fromAnyThread };
    InstanceTick::Registration tickRegistration;

    JUCE_DECLARE_NON_COPYABLE (AttachedParamsControlBase)
};
}
