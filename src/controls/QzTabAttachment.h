#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    Binds a row of radio buttons to one choice parameter: button i stands for the real value
    i. Clicking a button that is not selected writes its index in one change gesture, in a new
    undo transaction; clicking the selected one writes nothing. Changes of the parameter select
    their button on the message thread (see AttachedParamsControlBase); a value without a
    button selects none.

    Message thread; destroy it before the buttons.
*/
class QzTabAttachment
{
public:
    /** The parameter must be one of the tree's. */
    QzTabAttachment (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&, const juce::Array<juce::Button*>& buttons);
    ~QzTabAttachment();

    /** Puts another button at an index that holds one; otherwise nothing. */
    void replaceButton (int index, juce::Button* newButton);

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzTabAttachment)
};
}
