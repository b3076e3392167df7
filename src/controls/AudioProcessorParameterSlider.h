#pragma once

#include "lookandfeel/AnimatedSlider.h"

#include <optional>

namespace corvel
{
/**
    The slider inside every parameter control: a JUCE slider with a mouse animator, our value
    texts, per-thumb tooltips on two-value sliders, and popup-menu clicks left to the parents
    (AnimatedSlider: they neither move the value nor open JUCE's slider menu). JUCE counts a click that comes
    soon after a drag's press, near where the drag began, as that press's double-click; such a
    double-click leaves the value alone. It has no parameter of its own:
    the control binds it with an attachment, which gives it the parameter's range and texts.

    Message thread only.
*/
class AudioProcessorParameterSlider : public AnimatedSlider
{
public:
    AudioProcessorParameterSlider (juce::Slider::SliderStyle, juce::Slider::TextEntryBoxPosition);
    ~AudioProcessorParameterSlider() override;

    /** The thumb a press there would move: 1 minimum, 2 maximum, 0 the value thumb (and 0 on
        every style with a single thumb). */
    int getThumbUnderMouse (const juce::MouseEvent&) const;

    /** The attachment's text function when there is one, else the value with the decimals
        shown (a whole number, halves to even, without decimals); the suffix always follows. */
    juce::String getTextFromValue (double value) override;

    /** Leading blanks and the suffix cut, then the attachment's function when there is one;
        else leading "+" signs cut and the leading run of digits, points, commas and minus
        signs read as a number (0 without one). */
    double getValueFromText (const juce::String& text) override;

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** While JUCE's slider handles a wheel notch (its value change and the short drag around
        it), the notch's time; else nothing. An attachment makes a burst of notches one step. */
    std::optional<juce::Time> getWheelNotchTime() const noexcept { return wheelNotchTime; }

    /** False where a click does something else (the synced rate knob's opens its note list):
        the second click of a double-click belongs to that, and returns no default (Alt-click
        still does). */
    bool doubleClickReturnsDefault = true;

    int tooltipThumb = 0;
    juce::String minThumbTooltip, maxThumbTooltip;
    bool keepPopupEffect = false;  // false: the value pop-up is shown without its shadow
    bool inverted = false;

private:
    bool isMultiThumb() const noexcept;
    void removePopupEffect();

    // The last press became a drag: a quick click after it is no double-click of ours.
    bool lastPressDragged = false;
    std::optional<juce::Time> wheelNotchTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorParameterSlider)
};
}
