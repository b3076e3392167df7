/*
 * Gives number sliders a text-only look. The slider's layout puts the text box over the whole
 * slider, and SliderLabelComp sends mouse and wheel input on to the slider, so dragging the number
 * changes the value. A click or double-click may also open the label's editor. drawLabel draws the
 * slider's current value text rather than the label's own text, choosing its colour from the
 * enabled, pressed and hover states. createSliderTextBox copies the slider's text-box colours onto
 * the label when it is created.
 */
#include "lookandfeel/NumberSliderLookAndFeel.h"
#include "controls/TypedSliderText.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/PopupMenuClick.h"
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
//==============================================================================
void NumberSliderLookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // drawLabel's colour depends on hover state, so the label redraws whenever the mouse enters or
    // leaves it.
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& e)
{
    if (auto* slider = getSlider())
    {
        // The event is moved into the slider's coordinates, so the slider's own drag handling
        // works from a press on the text.
        slider->mouseDown (e.getEventRelativeTo (slider));
        repaint();
    }
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* slider = getSlider())
        slider->mouseDrag (e.getEventRelativeTo (slider));
}

bool NumberSliderLookAndFeel::SliderLabelComp::mayOpenEditor (const juce::MouseEvent& e) const
{
    // Right-clicks and other popup-menu clicks never open the editor. They still reach the slider.
    return isEnabled() && ! isPopupMenuClick (e);
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& e)
{
    auto* slider = getSlider();

    if (slider == nullptr)
        return;

    const auto releasedInside = getLocalBounds().contains (e.getPosition());

    // A single click opens the editor only when the release lands inside the label and no drag
    // happened. Otherwise the gesture counts as a value drag.
    if (isEditableOnSingleClick() && mayOpenEditor (e) && releasedInside && ! e.mouseWasDraggedSinceMouseDown())
        showEditor();

    // The slider gets the release even after the editor opens, so its own drag state always ends.
    slider->mouseUp (e.getEventRelativeTo (slider));
    repaint();
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* slider = getSlider();

    if (slider == nullptr)
        return;

    if (isEditableOnDoubleClick() && mayOpenEditor (e))
        showEditor();

    // The slider is told about the double-click whether or not the editor opened.
    slider->mouseDoubleClick (e.getEventRelativeTo (slider));
}

void NumberSliderLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The slider would take the typed text as it stands, read or not.
    if (isBeingEdited())
        return;

    if (auto* slider = getSlider())
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
}

void NumberSliderLookAndFeel::SliderLabelComp::resized()
{
    // Keeps an open editor covering the whole label when the label is resized.
    if (auto* textEditor = getCurrentTextEditor())
        textEditor->setBounds (getLocalBounds());

    // The font follows the label's height so the number fills it.
    setFont (getFont().withHeight ((float) getHeight()));
}

juce::String NumberSliderLookAndFeel::SliderLabelComp::getTooltip()
{
    auto* slider = getSlider();
    // Hovering over the number shows the slider's tooltip.
    return slider != nullptr ? slider->getTooltip() : juce::Label::getTooltip();
}

juce::TextEditor* NumberSliderLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // Removes the border so the typed text lines up with the drawn number.
    textEditor->setBorder ({});
    textEditor->setJustification (getJustificationType());
    return textEditor;
}

//==============================================================================
juce::Slider::SliderLayout NumberSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Both the slider area and the text box take the whole bounds, so the number sits on top of
    // the slider.
    return { slider.getLocalBounds(), slider.getLocalBounds() };
}

juce::Label* NumberSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the returned label.
    auto* box = new SliderLabelComp();
    auto colour = [&slider] (int id) { return slider.findColour (id, false); };
    const auto style = slider.getSliderStyle();
    const auto highlight = colour (juce::Slider::textBoxHighlightColourId);

    // The font height matches the slider's height. The control's style chooses centred text,
    // otherwise the text goes to the bottom right.
    box->setFont (monoFont.withHeight ((float) slider.getHeight()));
    box->setJustificationType (corvel::ControlStyle::of (slider).textAlignment == corvel::ControlStyle::TextAlignment::centred
                                   ? juce::Justification::centred
                                   : juce::Justification::bottomRight);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    box->setColour (juce::Label::textColourId, colour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::TextEditor::textColourId, colour (juce::Slider::textBoxTextColourId));
    // Bar sliders keep a transparent label so the bar shows through it.
    box->setColour (juce::Label::backgroundColourId,
                    style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical
                        ? juce::Colours::transparentBlack
                        : colour (juce::Slider::textBoxBackgroundColourId));
    box->setColour (juce::Label::outlineColourId, colour (juce::Slider::textBoxOutlineColourId));
    box->setColour (juce::TextEditor::outlineColourId, colour (juce::Slider::textBoxOutlineColourId));
    box->setColour (juce::Label::backgroundWhenEditingColourId, colour (juce::Slider::textBoxBackgroundColourId));
    box->setColour (juce::TextEditor::highlightColourId, highlight);
    // Selected text is black on a highlight whose perceived brightness is 0.5 or more, and white
    // otherwise.
    box->setColour (juce::TextEditor::highlightedTextColourId,
                    highlight.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);
    // The label takes clicks for itself but not for its children, so its handlers above see every
    // press.
    box->setInterceptsMouseClicks (true, false);
    box->setReader (makeTypedSliderTextReader (slider));
    return box;
}

void NumberSliderLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While the editor is open it draws the text, so nothing is painted underneath.
    if (label.isBeingEdited())
        return;

    // Labels that are not inside a slider are drawn by the base look.
    auto* slider = label.findParentComponentOfClass<juce::Slider>();

    if (slider == nullptr)
    {
        CorvelLookAndFeel::drawLabel (g, label);
        return;
    }

    auto colour = [slider] (int id) { return slider->findColour (id, false); };
    juce::Colour textColour;

    // Colour priority runs from disabled (half alpha), to pressed (the rotary fill colour), to
    // hover over the label or slider (the highlight colour), to the plain text colour.
    if (! slider->isEnabled())
        textColour = withHalfAlpha (colour (juce::Slider::textBoxTextColourId));
    else if (label.isMouseButtonDown())
        textColour = colour (juce::Slider::rotarySliderFillColourId);
    else if (label.isMouseOver() || slider->isMouseOver())
        textColour = colour (juce::Slider::textBoxHighlightColourId);
    else
        textColour = colour (juce::Slider::textBoxTextColourId);

    g.setColour (textColour);
    g.setFont (getLabelFont (label).withHeight ((float) slider->getHeight()));
    // Draws the slider's value text on one line, so the label's own text does not affect what is
    // shown.
    g.drawFittedText (slider->getTextFromValue (slider->getValue()), label.getLocalBounds(),
                      label.getJustificationType(), 1, label.getMinimumHorizontalScale());
}
}
