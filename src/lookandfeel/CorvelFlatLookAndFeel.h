#pragma once

#include "controls/TypedEntryLabel.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
/**
    The framework's flat look: text and drawable buttons that stay invisible until the mouse
    is over them and then fade in a faint highlight, labels whose text is never squashed,
    scroll bars with a rounded thumb and no outline, tick boxes of three nested rounded
    squares with a check that grows on a click, tabs that brighten with hover, icon buttons
    that grow, change colour and may turn with hover or a press, and flat sliders: integer-
    pixel tracks split at the thumb, two-tone round thumbs and a thin rotary ring with a value
    arc and a thumb riding on it.

    It is the base of the framework's header and window looks and of the product's look,
    which call its operations as their base behaviour, so every operation stands on its own.
    Hover and press fades come from the widget's animator (AnimatedComponent); a widget whose
    nearest freezable ancestor shows a frozen parameter is drawn in the frozen accent.

    Message thread only.
*/
class CorvelFlatLookAndFeel : public CorvelLookAndFeel
{
public:
    /** A slider's value text box: a mono label that hands the mouse to a rotary slider around
        it (so a knob turns when dragged by its value) and ignores it on any other slider. What
        is typed into it is taken only when its slider can read it (readTypedSliderText). */
    class SliderLabelComp : public TypedEntryLabel
    {
    public:
        SliderLabelComp();
        ~SliderLabelComp() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    protected:
        /** JUCE's editor without a border, placed so the typed value sits where the drawn one was. */
        juce::TextEditor* createEditorComponent() override;

    private:
        /** The nearest slider around the box when it is a rotary one, else null. */
        juce::Slider* findRotarySlider() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    CorvelFlatLookAndFeel();
    ~CorvelFlatLookAndFeel() override;

    // JUCE's widgets.
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool highlighted, bool down) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    int getPopupMenuBorderSize() override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    // Framework widgets.
    void drawFilledPathButton (juce::Graphics&, FilledPathButton&, bool highlighted, bool down,
                               juce::BorderSize<int> pathInsets) override;

    /** One slider thumb into the area: a rim in the base colour around an accent disc.
        thumbIndex is 0 for a single value (and the rotary thumb), 1 and 2 for the minimum and
        maximum of a two-value slider. */
    virtual void drawSliderThumb (juce::Graphics&, juce::Slider&, int thumbIndex, juce::Rectangle<float> area);

    /** A tick box of three nested rounded squares in the colours that colourSource holds, with
        a check that grows in after a click and shrinks away after an untick. */
    virtual void drawFlatTickBox (juce::Graphics&, juce::Component&, juce::LookAndFeel& colourSource,
                                  juce::Rectangle<float> area, bool isHighlighted, bool isTicked, bool isDown);

    /** The widget's hover fade from its animator; without one, 1 while it is enabled and the
        caller's mouse-over flag is set, else 0. */
    static float getHoverAmount (const juce::Component&, bool mouseOverFallback);

    /** The accent, or the frozen accent when the nearest freezable ancestor shows its
        parameter frozen, as found in the colour source. */
    static juce::Colour findAccent (const juce::Component&, const juce::LookAndFeel& colourSource);

    /** Outlines: 1 pixel thick inset by half a pixel, or half of that with hi-res drawing. */
    float getLineInset() const noexcept { return getLineThickness() / 2.0f; }

protected:
    /** The colour drawButtonText writes a text button's text in: the on colour while it is on
        or pressed, else the off colour (brightened under the mouse), at half alpha while
        disabled. */
    virtual juce::Colour getTextButtonTextColour (juce::TextButton&, bool highlighted, bool down);

    /** The tab's text laid out as JUCE lays it out, turned for tabs at the left or right. */
    void drawTabText (juce::TabBarButton&, juce::Graphics&, juce::Colour text);

    /** Every colour channel divided by the divisor (truncated), alpha kept: how hovered
        background tabs darken their text. */
    static juce::Colour withChannelsDivided (juce::Colour, float divisor);

private:
    /** The factor (at most 1) by which the button's text, in the regular font at the height,
        must shrink to fit its width; 1 for a button that keeps its font. */
    float getShrinkToFit (const juce::TextButton&, float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvelFlatLookAndFeel)
};
}
