#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    Binds a toggle button to one on/off parameter: the button is on while the parameter's
    value is at least a half. A click (or a toggle state set with a notification) writes the
    new state in one change gesture, in a new undo transaction; changes of the parameter
    switch the button on the message thread (see AttachedParamsControlBase), so a host
    automating the parameter on the audio thread never makes it post a message.

    Message thread; destroy it before the button.
*/
class QzButtonAttachment
{
public:
    /** The parameter must be one of the tree's. */
    QzButtonAttachment (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&, juce::Button&);
    ~QzButtonAttachment();

    /** With false, a click writes into the undo transaction open at the time: its owner begins
        one per stroke (a row of step switches). True at first. */
    void setClickBeginsTransaction (bool shouldBegin);

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzButtonAttachment)
};
}
