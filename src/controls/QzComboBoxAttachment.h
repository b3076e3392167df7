#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    Binds a combo box to one choice parameter: item index i stands for the real value i.
    Choosing an item writes its index in one change gesture, in a new undo transaction;
    choosing the item the parameter already holds writes nothing. Changes of the parameter
    select their item on the message thread (see AttachedParamsControlBase), without telling
    the box's listeners, so a host automating the parameter on the audio thread never makes it
    post a message (JUCE's ComboBoxParameterAttachment would). A value without an item leaves
    the box showing nothing.

    Message thread; destroy it before the box.
*/
class QzComboBoxAttachment
{
public:
    /** The parameter must be one of the tree's. */
    QzComboBoxAttachment (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&, juce::ComboBox&);
    ~QzComboBoxAttachment();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzComboBoxAttachment)
};
}
