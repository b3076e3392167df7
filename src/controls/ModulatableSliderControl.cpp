/*
 * Makes a single parameter slider a drop target for modulation sources, and repaints it when its
 * destination broadcasts a change. Change notices only request a tick from the processor's
 * instance tick, and the registered callback does the repaint. While a source hovers,
 * paintOverChildren draws accent corner brackets.
 */
#include "controls/ModulatableSliderControl.h"
#include "lookandfeel/ColourIds.h"

namespace qz
{
ModulatableSliderControl::ModulatableSliderControl (corvel::PluginProcessor& p, ModulationMatrix& matrix,
                                                    ExtendedParamWithIDModulatable& d, juce::Slider::SliderStyle style,
                                                    const juce::String& caption)
    : PluginSliderControl (p, *d.parameter, style, caption),
      dropHandler (matrix, p),
      destination (d),
      repaintOnTick (p.getTick(), [this]
                     {
                         repaint();
                         return false;
                     })
{
    destination.addChangeListener (this);
}

ModulatableSliderControl::~ModulatableSliderControl()
{
    destination.removeChangeListener (this);
}

void ModulatableSliderControl::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaintOnTick.requestTick();
}

void ModulatableSliderControl::paintOverChildren (juce::Graphics& g)
{
    if (! dragHovering)
        return;

    // A radial fill that is clear within 80 % of the way to the corners: of the outline,
    // only brackets at the four corners show.
    const auto accent = findColour (corvel::colourIds::accent);
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto outlineWidth = juce::jmax (w - 1.0f, 0.0f), outlineHeight = juce::jmax (h - 1.0f, 0.0f);
    // The outline is inset half a pixel: a 100×40 control gives a 99×39 outline from (0.5, 0.5),
    // with its centre at (50, 20).
    const juce::Point<float> centre (outlineWidth * 0.5f + 0.5f, outlineHeight * 0.5f + 0.5f);

    // The second point, (0.5, 0.5), sets the radius as the distance from the centre to the
    // outline's top-left corner, so the colour stops are fractions of the way to the corners.
    juce::ColourGradient gradient (accent.withAlpha (0.0f), centre, accent, { 0.5f, 0.5f }, true);
    gradient.addColour (0.8, accent.withAlpha (0.0f));
    gradient.addColour (0.85, accent);
    g.setGradientFill (gradient);
    // The corner radius is 5 % of the shorter side, at least 2: a 100×40 control gets 2, and a
    // 200×80 one gets 4.
    g.drawRoundedRectangle (0.5f, 0.5f, outlineWidth, outlineHeight, juce::jmax (2.0f, 0.05f * juce::jmin (w, h)), 1.0f);
}

bool ModulatableSliderControl::isInterestedInDragSource (const SourceDetails& details)
{
    return dropHandler.isModulationSource (details);
}

void ModulatableSliderControl::itemDragEnter (const SourceDetails& details)
{
    ModulationDropHandler::showSourceCursor (details, true);
    dragHovering = true;
    repaint();
}

void ModulatableSliderControl::itemDragExit (const SourceDetails& details)
{
    ModulationDropHandler::showSourceCursor (details, false);
    dragHovering = false;
    repaint();
}

void ModulatableSliderControl::itemDropped (const SourceDetails& details)
{
    // The drop clears the cursor and the hover look here, before connecting.
    setMouseCursor (juce::MouseCursor::NormalCursor);
    dragHovering = false;
    repaint();
    dropHandler.connect (details, destination.paramID);
}
}
