/*
 * Adapts JUCE's slider to parameter controls. It converts text both ways with the suffix, and
 * applies an optional inversion to both proportion mappings. Mouse moves pick per-thumb tooltips
 * from the nearest thumb. Mouse handling strips the value pop-up's effect, refuses a double-click
 * after a drag, and records a wheel notch's time while JUCE handles it.
 */
#include "controls/AudioProcessorParameterSlider.h"
#include "core/params/ParamTextHelper.h"

#include <cmath>

namespace corvel
{
AudioProcessorParameterSlider::AudioProcessorParameterSlider (juce::Slider::SliderStyle style,
                                                              juce::Slider::TextEntryBoxPosition textBox)
    : AnimatedSlider (style, textBox)
{
}

AudioProcessorParameterSlider::~AudioProcessorParameterSlider() = default;

bool AudioProcessorParameterSlider::isMultiThumb() const noexcept
{
    const auto style = getSliderStyle();
    return style == TwoValueHorizontal || style == TwoValueVertical || style == ThreeValueHorizontal
           || style == ThreeValueVertical;
}

int AudioProcessorParameterSlider::getThumbUnderMouse (const juce::MouseEvent& e) const
{
    if (! isMultiThumb())
        return 0;

    const auto style = getSliderStyle();
    const auto vertical = style == TwoValueVertical || style == ThreeValueVertical;
    const auto mouse = vertical ? e.position.y : e.position.x;

    // The offsets only break the tie of thumbs on one spot, in favour of the maximum.
    const auto toMax = std::abs (getPositionOfValue (getMaxValue()) + 0.1f - mouse);
    const auto toMin = std::abs (getPositionOfValue (getMinValue()) - 0.1f - mouse);

    // With both thumbs at pixel 50, a mouse at 51 gives toMax 0.9 and toMin 1.1 (maximum). At 49
    // it is the reverse (minimum). At 50 both are 0.1, and <= picks the maximum.
    if (style == TwoValueHorizontal || style == TwoValueVertical)
        return toMax <= toMin ? 2 : 1;

    const auto toValue = std::abs (getPositionOfValue (getValue()) - mouse);

    // On three-thumb styles ties go to the minimum first, then the maximum; the value thumb wins
    // only when strictly nearest.
    if (toMin <= toMax && toMin <= toValue)
        return 1;

    return toMax <= toValue ? 2 : 0;
}

juce::String AudioProcessorParameterSlider::getTextFromValue (double value)
{
    const auto decimals = getNumDecimalPlacesToDisplay();
    juce::String text;

    // A set text function overrides the decimals setting entirely.
    if (textFromValueFunction != nullptr)
        text = textFromValueFunction (value);
    else if (decimals < 1)
        text = qz::formatWholeNumber ((float) value);
    else
        text = qz::formatNumberWithDecimals (value, decimals);

    return text + getTextValueSuffix();
}

double AudioProcessorParameterSlider::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();

    // The suffix is cut before the attachment's function sees the text, so "-6 dB" with suffix "
    // dB" arrives as "-6".
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());

    if (valueFromTextFunction != nullptr)
        return valueFromTextFunction (t);

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    // The run stops at the first other character, so "12.5 Hz" with no suffix set reads 12.5.
    return t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
}

double AudioProcessorParameterSlider::proportionOfLengthToValue (double proportion)
{
    // Inversion flips both directions, so proportion 0.2 maps to the value at 0.8 and back; this
    // override and the next must stay mirrored.
    return juce::Slider::proportionOfLengthToValue (inverted ? 1.0 - proportion : proportion);
}

double AudioProcessorParameterSlider::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return inverted ? 1.0 - proportion : proportion;
}

void AudioProcessorParameterSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);

    if (isEnabled() && isMultiThumb())
    {
        const auto thumb = getThumbUnderMouse (e);

        // Tooltip and repaint happen only when the thumb under the mouse changes; moving onto the
        // value thumb (0) keeps the last tooltip.
        if (thumb != tooltipThumb)
        {
            tooltipThumb = thumb;

            if (thumb == 1)
                setTooltip (minThumbTooltip);
            else if (thumb == 2)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    removePopupEffect();
}

void AudioProcessorParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    AnimatedSlider::mouseDown (e);

    // A press the base ignores, such as a popup-menu click, leaves the pop-up as it is.
    if (! isPressIgnored())
        removePopupEffect();
}

void AudioProcessorParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    // Recorded before the base handles the release, so the next mouseDoubleClick knows whether
    // this press was a drag.
    lastPressDragged = e.mouseWasDraggedSinceMouseDown();
    AnimatedSlider::mouseUp (e);
}

void AudioProcessorParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (doubleClickReturnsDefault && ! lastPressDragged)
        AnimatedSlider::mouseDoubleClick (e);
}

void AudioProcessorParameterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The setter restores the previous time when the call returns, so getWheelNotchTime holds this
    // notch only during JUCE's handling.
    const juce::ScopedValueSetter<std::optional<juce::Time>> notch (wheelNotchTime, e.eventTime);
    juce::Slider::mouseWheelMove (e, wheel);
}

void AudioProcessorParameterSlider::removePopupEffect()
{
    if (keepPopupEffect)
        return;

    if (auto* popup = getCurrentPopupDisplay())
    {
        // Touching the pop-up only while it still has an effect avoids a repaint on every mouse
        // move.
        if (popup->getComponentEffect() != nullptr)
        {
            popup->setComponentEffect (nullptr);
            popup->repaint();
        }
    }
}
}
