#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    Binds a slider to one parameter of the tree: the slider takes the parameter's range, its
    value texts and its default (double-click or Alt-click), follows the parameter (host
    automation included, see AttachedParamsControlBase), and writes its edits back as the host
    sees them. A mouse drag is one change gesture in a new undo transaction; any other edit
    (typed text, wheel, a value set by code) outside a gesture becomes one gesture of its own.
    The wheel notches of one turn on an AudioProcessorParameterSlider share one transaction
    (see EditBurst): one undo step, as a drag is.

    Message thread; destroy it before the slider.
*/
class QzSliderAttachment
{
public:
    /** The parameter must be one of the tree's. */
    QzSliderAttachment (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&, juce::Slider&);
    ~QzSliderAttachment();

    /** Opens the parameter's change gesture, in a new undo transaction unless the edit joins
        the current one; the slider's changes until endGesture are part of it. */
    void beginGesture (bool newTransaction = true);
    void endGesture();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (QzSliderAttachment)
};
}
