/*
 * Builds a slider and caption bound to one parameter, or to a minimum/maximum pair under a
 * two-value style, and lays them out by style. In two-value mode the look supplies two editable
 * value boxes. `sliderValueChanged` keeps the boxes showing the slider's values, and
 * `labelTextChanged` writes typed values back into the slider. The caption's text colour follows
 * the frozen flags, and every frozen-flag change is also broadcast.
 */
#include "controls/PluginSliderControl.h"
#include "lookandfeel/ControlStyle.h"

namespace qz
{
PluginSliderControl::PluginSliderControl (corvel::PluginProcessor& p, juce::RangedAudioParameter& parameter,
                                          juce::Slider::SliderStyle style, const juce::String& caption)
    : PluginSliderControl (p, juce::Array<juce::RangedAudioParameter*> { &parameter }, style, caption)
{
}

PluginSliderControl::PluginSliderControl (corvel::PluginProcessor& p, const juce::Array<juce::RangedAudioParameter*>& bound,
                                          juce::Slider::SliderStyle style, const juce::String& caption)
    : corvel::FreezableParamWidget (*p.getFrozenParams(), *this, bound),
      processor (p),
      slider (style, juce::Slider::NoTextBox),
      parameters (bound)
{
    auto& tree = processor.getParameterTree();

    setOpaque (true);
    setBufferedToImage (true);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (juce::Justification::centred);

    // Precondition: at least one parameter and no null entries.
    jassert (! parameters.isEmpty() && ! parameters.contains (nullptr));

    // One parameter gets a plain attachment. Any other count gets the two-value attachment, which
    // is given the whole list.
    if (parameters.size() == 1)
        attachment = std::make_unique<corvel::QzSliderAttachment> (tree, *parameters.getFirst(), slider);
    else
        twoValueAttachment = std::make_unique<corvel::QzTwoValueSliderAttachment> (tree, parameters, slider);

    // A grey default for the all-frozen caption, which callers may override with setColour.
    setColour (frozenLabelColourId, juce::Colour (0xff808080));

    if (auto* first = parameters.getFirst())
    {
        slider.setNumDecimalPlacesToDisplay (2);
        slider.setTextValueSuffix (first->getLabel());
        // The default is stored normalised, so it is converted to the real range before it becomes
        // the return value for double-click or Alt-click.
        slider.setDoubleClickReturnValue (true, first->convertFrom0to1 (first->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
    }

    // Only a two-value slider needs the listener, to refresh its value boxes. The destructor's
    // removal is harmless when it was never added.
    if (isTwoValue())
        slider.addListener (this);

    // Runs the look-dependent setup once at construction: the caption colour, plus, for two-value
    // styles, the boxes and the layout.
    lookAndFeelChanged();
}

PluginSliderControl::~PluginSliderControl()
{
    slider.removeListener (this);
}

bool PluginSliderControl::isTwoValue() const noexcept
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

bool PluginSliderControl::isRotary() const noexcept
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
           || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

void PluginSliderControl::setTexts (const juce::String& caption, const juce::String& tooltip)
{
    // Re-lays out only when the caption goes from empty to non-empty or back, since only that
    // changes the slider's share.
    const bool hadCaption = label.getText().isNotEmpty();
    label.setText (caption, juce::dontSendNotification);
    slider.setTooltip (tooltip);

    if (hadCaption != caption.isNotEmpty())
        resized();
}

void PluginSliderControl::lookAndFeelChanged()
{
    // The look's colours, also the caption's, whatever was frozen before the control was built.
    showFrozenStateInCaption();

    if (! isTwoValue())
        return;

    // Each look change replaces both boxes with fresh ones from the new look. `set` with deletion
    // frees the old box, so its tooltip is read first and carried over.
    for (int i = 0; i < 2; ++i)
    {
        const auto tooltip = valueTextBoxes[i] != nullptr ? valueTextBoxes[i]->getTooltip() : juce::String();
        auto* box = slider.getLookAndFeel().createSliderTextBox (slider);
        valueTextBoxes.set (i, box, true);

        box->setTooltip (tooltip);
        // Editable on a single click, without losing the edit on focus loss.
        box->setEditable (true, false, false);
        box->addListener (this);
        box->addMouseListener (this, false);
        addAndMakeVisible (box);
    }

    // The boxes show the parameters' current values, also when the editor opens again.
    showValuesInBoxes();
    resized();
}

void PluginSliderControl::showValuesInBoxes()
{
    if (auto* box = valueTextBoxes[0])
        box->setText (slider.getTextFromValue (slider.getMinValue()), juce::dontSendNotification);

    if (auto* box = valueTextBoxes[1])
        box->setText (slider.getTextFromValue (slider.getMaxValue()), juce::dontSendNotification);
}

void PluginSliderControl::sliderValueChanged (juce::Slider*)
{
    showValuesInBoxes();
}

void PluginSliderControl::labelTextChanged (juce::Label* box)
{
    const auto index = valueTextBoxes.indexOf (box);

    if (index < 0)
        return;

    // Typed text is parsed and snapped like a non-drag value before it is compared with the thumb
    // it edits.
    const auto value = slider.snapValue (slider.getValueFromText (box->getText()), juce::Slider::notDragging);
    const auto current = index == 0 ? slider.getMinValue() : slider.getMaxValue();

    // An unchanged value fires no slider notification, so the boxes are rewritten here to restore
    // their formatted text. Otherwise `false` keeps this thumb from pushing the other one.
    if (value == current)
        showValuesInBoxes();
    else if (index == 0)
        slider.setMinValue (value, juce::sendNotificationAsync, false);
    else
        slider.setMaxValue (value, juce::sendNotificationAsync, false);
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::colourChanged()
{
    // Hands the control's own background colour, not an inherited one, to the slider, then
    // re-applies the caption colour.
    slider.setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId, false));
    showFrozenStateInCaption();
}

void PluginSliderControl::resized()
{
    const auto w = getWidth(), h = getHeight();
    auto* minBox = valueTextBoxes[0];
    auto* maxBox = valueTextBoxes[1];

    // Two-value layout: the slider takes the top half, and each box takes half the width below it.
    // For h=100 the slider is 50 high, the boxes are (int)(50*0.73)=36 high, and they start at
    // 50-(int)(36*0.22)=43.
    if (minBox != nullptr && maxBox != nullptr)
    {
        const auto sliderHeight = juce::jmin ((int) ((float) h * 0.5f), h);
        slider.setBounds (0, 0, w, sliderHeight);

        // The boxes overlap the slider's lower edge a little.
        const auto boxHeight = (int) ((float) (h - sliderHeight) * 0.73f);
        const auto top = sliderHeight - (int) ((float) boxHeight * 0.22f);
        const auto halfWidth = (int) ((float) w * 0.5f);

        minBox->setBounds (0, top, juce::jmin (halfWidth, w), boxHeight);
        minBox->setJustificationType (juce::Justification::topLeft);
        // The max box takes the width the min box leaves over, capped at half.
        const auto maxWidth = juce::jmin (halfWidth, w - minBox->getWidth());
        maxBox->setBounds (w - maxWidth, top, maxWidth, boxHeight);
        maxBox->setJustificationType (juce::Justification::topRight);
        return;
    }

    const auto style = corvel::ControlStyle::of (*this);

    if (label.getText().isEmpty() && ! style.keepsCaptionPlace)
    {
        slider.setBounds (getLocalBounds());
        return;
    }

    if (isRotary())
    {
        // A centred square with a pixel's margin; the caption covers its bottom quarter.
        const auto innerWidth = juce::jmax (w - 2, 0), innerHeight = juce::jmax (h - 2, 0);
        const auto side = juce::jmin (innerWidth, innerHeight);
        slider.setBounds ((innerWidth - side) / 2 + 1, (innerHeight - side) / 2 + 1, side, side);

        const auto labelHeight = juce::jmin ((int) (h * 0.25), h);
        label.setBounds (0, h - labelHeight, w, labelHeight);
        return;
    }

    // Linear sliders keep a tenth of the height for the caption, e.g. 12 pixels of 120.
    const auto labelHeight = juce::jmin ((int) (h * 0.1), h);

    if (style.captionAbove)
    {
        label.setBounds (0, 0, w, labelHeight);
        slider.setBounds (0, labelHeight, w, h - labelHeight);
    }
    else
    {
        label.setBounds (0, h - labelHeight, w, labelHeight);
        slider.setBounds (0, 0, w, h - labelHeight);
    }
}

void PluginSliderControl::frozenFlagChanged (int index, bool frozen)
{
    corvel::FreezableParamWidget::frozenFlagChanged (index, frozen);
    showFrozenStateInCaption();
    sendChangeMessage();
}

void PluginSliderControl::showFrozenStateInCaption()
{
    // Nothing frozen: the look's caption colour, as the control is built.
    if (! getFrozenFlags().contains (true))
    {
        label.removeColour (juce::Label::textColourId);
        return;
    }

    // Every parameter frozen gives frozenLabelColourId. Only some frozen gives the knob's track
    // colour or the linear slider's thumb colour.
    const auto colourId = areAllFrozen() ? (int) frozenLabelColourId
                                         : (isRotary() ? (int) juce::Slider::trackColourId : (int) juce::Slider::thumbColourId);
    label.setColour (juce::Label::textColourId, findColour (colourId, false));
}
}
