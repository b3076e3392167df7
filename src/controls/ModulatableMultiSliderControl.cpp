/*
 * Makes a multi-slider a drop target for modulation sources. The drag callbacks track whether a
 * source hovers and which bar lies under it, and paintOverChildren outlines that bar. A drop
 * connects the source to the destination at the drop's x through the drop handler.
 */
#include "controls/ModulatableMultiSliderControl.h"
#include "lookandfeel/ColourIds.h"

namespace qz
{
// getParametersOf is static, so it can run in the base initialiser before destinations is built.
ModulatableMultiSliderControl::ModulatableMultiSliderControl (corvel::PluginProcessor& processor, ModulationMatrix& matrix,
                                                              const juce::Array<ExtendedParamWithIDModulatable*>& d)
    : PluginMultiSliderControl (processor, getParametersOf (d)),
      dropHandler (matrix, processor),
      destinations (d)
{
}

ModulatableMultiSliderControl::~ModulatableMultiSliderControl() = default;

juce::Array<juce::RangedAudioParameter*> ModulatableMultiSliderControl::getParametersOf (
    const juce::Array<ExtendedParamWithIDModulatable*>& destinations)
{
    juce::Array<juce::RangedAudioParameter*> parameters;

    for (auto* destination : destinations)
    {
        jassert (destination != nullptr);

        if (destination != nullptr)
            parameters.add (destination->parameter);
    }

    return parameters;
}

void ModulatableMultiSliderControl::paintOverChildren (juce::Graphics& g)
{
    if (! dragHovering || dragTargetSlider == nullptr)
        return;

    const auto bar = dragTargetSlider->getBounds().toFloat();
    g.setColour (findColour (corvel::colourIds::accent).brighter (0.4f));
    // Inset one pixel on each side, with width and height clamped at zero: a 20×100 bar gets an
    // 18×98 outline at (x+1, y+1).
    g.drawRect (juce::Rectangle<float> (bar.getX() + 1.0f, bar.getY() + 1.0f, juce::jmax (bar.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (bar.getHeight() - 2.0f, 0.0f)),
                1.0f);
}

bool ModulatableMultiSliderControl::updateDragTarget (const SourceDetails& details)
{
    // Only a laid-out bar can be a target.
    auto* target = getSlider (getIndexAtX ((float) details.localPosition.x));

    // Returning false for the same bar lets itemDragMove skip repainting while the pointer stays
    // over one bar.
    if (target == dragTargetSlider)
        return false;

    dragTargetSlider = target;
    return true;
}

bool ModulatableMultiSliderControl::isInterestedInDragSource (const SourceDetails& details)
{
    return dropHandler.isModulationSource (details);
}

void ModulatableMultiSliderControl::itemDragEnter (const SourceDetails& details)
{
    ModulationDropHandler::showSourceCursor (details, true);
    dragHovering = true;
    updateDragTarget (details);
    repaint();
}

void ModulatableMultiSliderControl::itemDragMove (const SourceDetails& details)
{
    if (updateDragTarget (details))
        repaint();
}

void ModulatableMultiSliderControl::itemDragExit (const SourceDetails& details)
{
    ModulationDropHandler::showSourceCursor (details, false);
    dragTargetSlider = nullptr;
    dragHovering = false;
    repaint();
}

void ModulatableMultiSliderControl::itemDropped (const SourceDetails& details)
{
    dragTargetSlider = nullptr;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    dragHovering = false;
    repaint();

    // The index comes from the drop's x again, because dragTargetSlider was cleared above. An
    // index outside the array yields null from juce::Array's operator[], and then nothing is
    // connected.
    if (auto* destination = destinations[getIndexAtX ((float) details.localPosition.x)])
        dropHandler.connect (details, destination->paramID);
}
}
