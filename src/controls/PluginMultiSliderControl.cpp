/*
 * Shows a row of vertical bar sliders, one per parameter, that the row itself edits. The bars take
 * no clicks; presses, drags and wheel turns are mapped to a bar by their x position and to a value
 * by y. A press opens a ParameterGesture in a new undo transaction. Dragging onto another bar
 * swaps it for a gesture on that bar within the same transaction, and bars skipped by a fast drag
 * get interpolated values, each in a short gesture of its own. sliders, attachments and parameters
 * are parallel arrays with the same indices.
 */
#include "controls/PluginMultiSliderControl.h"
#include "lookandfeel/PopupMenuClick.h"

#include <cmath>

namespace qz
{
// Brackets a bar's edit with the begin and end of its attachment's gesture for as long as it
// lives; only a press asks for a new transaction.
PluginMultiSliderControl::ParameterGesture::ParameterGesture (PluginMultiSliderControl& o, int i, bool newTransaction)
    : owner (o), index (i)
{
    // A disabled bar takes no value, so it opens no gesture either.
    if (auto* attachment = owner.canEditSlider (index) ? owner.attachments[index] : nullptr)
        attachment->beginGesture (newTransaction);
}

PluginMultiSliderControl::ParameterGesture::~ParameterGesture()
{
    if (auto* attachment = owner.attachments[index])
        attachment->endGesture();
}

PluginMultiSliderControl::PluginMultiSliderControl (corvel::PluginProcessor& processor,
                                                    const juce::Array<juce::RangedAudioParameter*>& barParameters)
    : corvel::FreezableParamWidget (*processor.getFrozenParams(), *this, barParameters),
      valueTreeState (processor.getParameterTree()),
      parameters (barParameters)
{
    jassert (! parameters.isEmpty() && ! parameters.contains (nullptr));
    createSliders();
}

PluginMultiSliderControl::~PluginMultiSliderControl()
{
    // The gesture ends before the attachments it uses are gone, and the attachments go before the
    // sliders they are attached to.
    columns.clear();
    currentGesture.reset();
    attachments.clear();
    sliders.clear();
}

void PluginMultiSliderControl::createSliders()
{
    setOpaque (true);
    setBufferedToImage (true);

    for (auto* parameter : parameters)
    {
        auto* slider = sliders.add (new corvel::AudioProcessorParameterSlider (juce::Slider::LinearBarVertical,
                                                                               juce::Slider::NoTextBox));
        slider->setNumDecimalPlacesToDisplay (2);
        slider->setTextValueSuffix (parameter->getLabel());
        // The bars take no mouse events, so every click reaches the row's handlers below.
        slider->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (slider);
        attachments.add (new corvel::QzSliderAttachment (valueTreeState, *parameter, *slider));
    }
}

void PluginMultiSliderControl::resized()
{
    columns.layOut (sliders, getWidth(), getHeight());
}

juce::Rectangle<int> PluginMultiSliderControl::getSliderBounds (int index) const
{
    // Only bars the layout placed count; any other index gives an empty rectangle.
    return juce::isPositiveAndBelow (index, getNumLaidOutSliders()) ? sliders.getUnchecked (index)->getBounds()
                                                                     : juce::Rectangle<int>();
}

int PluginMultiSliderControl::getIndexAtX (float x) const
{
    return columns.getIndexAtX (x);
}

float PluginMultiSliderControl::getProportionAt (float y) const
{
    const auto height = (float) getHeight();
    // Flipped and clamped: with a height of 200, y = 50 gives 0.75 and y = -10 gives 1, while a
    // zero height gives 0.
    return height > 0.0f ? (height - juce::jlimit (0.0f, height, y)) / height : 0.0f;
}

bool PluginMultiSliderControl::canEditSlider (int index) const
{
    return juce::isPositiveAndBelow (index, getNumLaidOutSliders()) && sliders.getUnchecked (index)->isEnabled();
}

void PluginMultiSliderControl::setSliderFromPosition (int index, float proportion)
{
    // Set synchronously, so the attachment sees the change while the gesture is still open.
    if (canEditSlider (index))
        sliders.getUnchecked (index)->setValue (parameters.getUnchecked (index)->convertFrom0to1 (proportion),
                                                juce::sendNotificationSync);
}

void PluginMultiSliderControl::setSliderToZero (int index)
{
    // The bar's scale is the parameter's real range, so the default is converted from 0..1.
    if (canEditSlider (index))
    {
        auto* parameter = parameters.getUnchecked (index);
        sliders.getUnchecked (index)->setValue (parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                                juce::sendNotificationSync);
    }
}

void PluginMultiSliderControl::setSliderFromDrag (int index, float proportion, bool toDefault)
{
    if (toDefault)
        setSliderToZero (index);
    else
        setSliderFromPosition (index, proportion);
}

void PluginMultiSliderControl::mouseMove (const juce::MouseEvent& e)
{
    const auto index = getIndexAtX (e.position.x);

    // Repaints only when the hovered bar changes, not on every move.
    if (index != hoveredIndex)
    {
        hoveredIndex = index;
        repaint();
    }
}

void PluginMultiSliderControl::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void PluginMultiSliderControl::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    repaint();
}

void PluginMultiSliderControl::mouseDown (const juce::MouseEvent& e)
{
    // Ends any gesture that a previous press left open before anything else happens.
    currentGesture.reset();

    if (! isEnabled())
        return;

    const auto index = getIndexAtX (e.position.x);

    if (index < 0)
        return;

    // Recorded even for a popup click, and even on a disabled bar, where the gesture then opens
    // nothing.
    draggedIndex = index;
    lastDragProportion = getProportionAt (e.position.y);

    // A popup click only records the bar, for the parents' menu.
    if (corvel::isPopupMenuClick (e))
        return;

    // The gesture opens first: the value is set at once and must fall inside it.
    currentGesture = std::make_unique<ParameterGesture> (*this, draggedIndex, true);
    setSliderFromDrag (draggedIndex, lastDragProportion, e.mods.isAltDown());
}

void PluginMultiSliderControl::mouseDrag (const juce::MouseEvent& e)
{
    // No bar is pressed after a press on a disabled row or on a row with nothing laid out.
    if (corvel::isPopupMenuClick (e) || ! isEnabled() || draggedIndex < 0)
        return;

    // Shift keeps the stroke on the pressed bar.
    const auto target = e.mods.isShiftDown() ? draggedIndex : getIndexAtX (e.position.x);
    const auto previous = draggedIndex;

    // Off every bar, the stroke keeps its last bar and proportion, so the next move interpolates
    // from there.
    if (target < 0)
        return;

    // Lets a value pop-up of the bar being left start closing.
    auto* previousSlider = sliders.getUnchecked (previous);
    previousSlider->mouseUp (e.getEventRelativeTo (previousSlider));

    // The stroke's bars share the transaction its press began: one stroke, one undo step.
    if (target != previous)
    {
        // Reset first, so the old bar's gesture ends before the new bar's begins.
        currentGesture.reset();
        currentGesture = std::make_unique<ParameterGesture> (*this, target, false);
        repaint();
    }

    const auto proportion = getProportionAt (e.position.y);
    const auto toDefault = e.mods.isAltDown();

    if (std::abs (target - previous) <= 1)
    {
        setSliderFromDrag (target, proportion, toDefault);
    }
    else
    {
        // The bars jumped over lie on a straight line between the two mouse positions; each
        // is a short gesture of its own within the stroke's undo transaction.
        const auto direction = target > previous ? 1 : -1;

        for (auto i = previous + direction;; i += direction)
        {
            // From bar 2 at 0.2 to bar 5 at 0.8: bar 3 gets 0.4, bar 4 gets 0.6 and bar 5 gets
            // 0.8.
            const auto along = (float) (i - previous) / (float) (target - previous);
            const auto p = lastDragProportion + along * (proportion - lastDragProportion);

            if (i == target)
            {
                // The target needs no passing gesture, because currentGesture already covers it.
                setSliderFromDrag (i, p, toDefault);
                break;
            }

            ParameterGesture passing (*this, i, false);
            setSliderFromDrag (i, p, toDefault);
        }
    }

    // The next drag event interpolates from this bar and value.
    draggedIndex = target;
    lastDragProportion = proportion;
}

void PluginMultiSliderControl::mouseUp (const juce::MouseEvent&)
{
    draggedIndex = -1;
    currentGesture.reset();
    repaint();
}

void PluginMultiSliderControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto index = getIndexAtX (e.position.x);

    // A bar that refuses the wheel would hand it back to this row.
    if (canEditSlider (index) && sliders.getUnchecked (index)->isScrollWheelEnabled())
    {
        auto* slider = sliders.getUnchecked (index);
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
    }
}

void PluginMultiSliderControl::paint (juce::Graphics& g)
{
    // The row fills its background only when opaque, which createSliders sets.
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginMultiSliderControl::colourChanged()
{
    // The bars take the row's own background colour, looked up without inheriting from parents.
    for (auto* slider : sliders)
        slider->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId, false));
}

void PluginMultiSliderControl::frozenFlagChanged (int index, bool frozen)
{
    corvel::FreezableParamWidget::frozenFlagChanged (index, frozen);
    // Listeners hear of every freeze change after the base class has handled it.
    sendChangeMessage();
}
}
