#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/AudioProcessorParameterSlider.h"
#include "controls/PluginSliderControl.h"
#include "controls/QzSliderAttachment.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/NumberSliderLookAndFeel.h"

#include <memory>

namespace qz
{
/**
    A parameter shown as a plain number (the step sequencer's number of steps): dragging the
    digits up or down changes it, a click without a drag opens the text editor, and a small
    arrow beside it opens a horizontal slider on the same parameter in a call-out box, inside
    the nearest plug-in editor (on the desktop when there is none). An outline shows while the
    mouse is anywhere over the control, except while the call-out is open. The control's style
    (`corvel::ControlStyle::arrowOnLeft`) puts the arrow at the left.

    The control owns its open call-out and closes and deletes it in its destructor, so the
    call-out's slider never outlives the parameter it is bound to (a host may delete the
    editor and then the processor in one go), and a call-out on the desktop never outlives
    the editor. Without a display no call-out opens on the desktop.

    Message thread only.
*/
class PluginTextControl : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    /** The slider of the call-out: a horizontal slider without a text box, bound to the
        parameter, filling the component. Like every parameter slider it leaves popup-menu
        presses (right button or ctrl) to its parents. */
    class ExtraSliderControl : public juce::Component
    {
    public:
        ExtraSliderControl (juce::AudioProcessorValueTreeState&, juce::RangedAudioParameter&,
                            const corvel::ControlStyle& sliderStyle);

        juce::Slider& getSlider() noexcept { return slider; }
        void resized() override { slider.setBounds (getLocalBounds()); }

    private:
        corvel::AudioProcessorParameterSlider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
        corvel::QzSliderAttachment attachment;
    };

    /** The parameter must be one of the processor's tree; the control keeps it. */
    PluginTextControl (corvel::PluginProcessor&, juce::RangedAudioParameter&, bool withArrowButton = true);
    ~PluginTextControl() override;

    /** Sets the tooltip of the number and of the arrow; the control's own stays empty. */
    void setTooltip (const juce::String&) override;

    /** The style given to the call-out's slider each time it opens. */
    corvel::ControlStyle popupSliderStyle;

    /** Opens the call-out (what the arrow does); nothing while one is open, and nothing on
        the desktop without a display. */
    void openPopupSlider();
    /** The open call-out, or null. */
    juce::CallOutBox* getCallOutBox() const noexcept;
    /** The slider of the open call-out, or null. */
    ExtraSliderControl* getPopupSlider() const noexcept;

    PluginSliderControl& getSliderControl() noexcept { return sliderControl; }
    juce::Button* getArrowButton() const noexcept { return arrowButton.get(); }
    /** Whether the hover outline is drawn now. */
    bool isOutlineShown() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    class PopupSlider;

    static void popupClosed (int, PluginTextControl*);
    void closePopupSlider();

    corvel::PluginProcessor& processor;
    juce::RangedAudioParameter& parameter;
    corvel::NumberSliderLookAndFeel numberLookAndFeel;
    PluginSliderControl sliderControl;
    std::unique_ptr<corvel::AnimatedFilledPathButton> arrowButton;
    std::unique_ptr<PopupSlider> popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginTextControl)
};
}
