#pragma once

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
    host automates. There the value is only stored in an atomic and a flag raised (no lock, no
    allocation, no message), and a 40 ms timer on the message thread shows it. A change made
    on the message thread is shown at once. (JUCE's own ParameterAttachment posts a message
    from whatever thread changes the parameter, so it is not used here.)

    Built, used and destroyed on the message thread (or under its lock, as a Linux plug-in
    wrapper builds the editor).
*/
class AttachedParamsControlBase : public juce::AudioProcessorValueTreeState::Listener,
                                  private juce::Timer
{
public:
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState&, const juce::StringArray& parameterIDs);
    ~AttachedParamsControlBase() override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: shows the values that other threads left waiting, now. */
    void showPendingValues();

    static constexpr int pollIntervalMs = 40;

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

    juce::RangedAudioParameter* getParameter (const juce::String& parameterID) const;

    /** Starts a new undo transaction when the tree has an undo manager. */
    void beginNewTransaction();

    /** Writes a real value to the parameter, telling the host, unless it already holds it. */
    void setNewUnnormalisedValue (const juce::String& parameterID, float newValue);

    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray paramIDs;

private:
    void timerCallback() override;

    // JUCE's message thread, taken when built: a change on any other thread, the host's
    // thread that may have built the control included, only raises the flag.
    const juce::Thread::ThreadID messageThread;
    std::unique_ptr<std::atomic<float>[]> lastValues;
    std::atomic<bool> valuesPending { false };

    JUCE_DECLARE_NON_COPYABLE (AttachedParamsControlBase)
};
}
