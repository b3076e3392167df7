#pragma once

#include "controls/TypedEntryLabel.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
/**
    The look of a slider shown as a plain number: no track and no knob, only the value in
    large mono digits filling the whole slider. Its text box passes the mouse on to the
    slider, so that dragging on the digits changes the value and a click without a drag
    opens the editor. Everything else is the framework look's.

    Message thread only.
*/
class NumberSliderLookAndFeel : public CorvelLookAndFeel
{
public:
    /** The number's text box: a label that hands presses, drags and the wheel to its slider.
        What is typed into it is taken only when its slider can read it (readTypedSliderText). */
    class SliderLabelComp : public TypedEntryLabel
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void resized() override;
        /** The slider's: its owner sets the tooltip on the slider. */
        juce::String getTooltip() override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* getSlider() const { return findParentComponentOfClass<juce::Slider>(); }
        bool mayOpenEditor (const juce::MouseEvent&) const;
    };

    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                           juce::Slider&) override {}
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
}
