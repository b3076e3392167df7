#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    Binds a two-value slider to two parameters of the tree, its minimum and its maximum (the
    first two given). The slider takes the minimum's range. Dragging a thumb is one change gesture of that
    thumb's parameter in a new undo transaction, and its last value is written before the
    gesture ends; any other edit (a typed value) is a gesture of its own. Right-button drags
    change nothing. Changes of the parameters move the thumbs on the message thread (see
    AttachedParamsControlBase).

    Message thread; destroy it before the slider.
*/
class QzTwoValueSliderAttachment
{
public:
    QzTwoValueSliderAttachment (juce::AudioProcessorValueTreeState&, const juce::Array<juce::RangedAudioParameter*>& parameters,
                                juce::Slider&);
    ~QzTwoValueSliderAttachment();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzTwoValueSliderAttachment)
};
}
