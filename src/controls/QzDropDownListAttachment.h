#pragma once

#include "controls/ButtonsDropDownList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace corvel
{
/**
    Binds a drop-down list of buttons to one stepped parameter: item index i stands for the
    real value i. The list shows the parameter's value whoever wrote it, also while it is
    hidden: changes select their item on the message thread (see AttachedParamsControlBase),
    without telling the list's listeners. Choosing an item writes its index in one change
    gesture, in a new undo transaction; choosing the item the parameter holds writes nothing.

    Message thread; destroy it before the list.
*/
class QzDropDownListAttachment
{
public:
    /** The parameter must be one of the tree's. */
    QzDropDownListAttachment (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&, ButtonsDropDownList&);
    ~QzDropDownListAttachment();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzDropDownListAttachment)
};
}
