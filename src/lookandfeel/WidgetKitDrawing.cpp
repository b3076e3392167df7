/*
 * Holds stateless layout and drawing helpers for the widget kit. Each works from the component's
 * current size, taking themed colours and line thickness from the look, or colours from the button
 * itself. Corners use a fixed 6 px radius, and insetBy clamps sizes at zero so very small
 * components never yield negative rectangles.
 */
#include "lookandfeel/WidgetKitDrawing.h"
#include "controls/ConfirmDialogComponent.h"
#include "controls/DraggableComponent.h"
#include "controls/DraggableComponentsSlot.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
namespace
{
    /** The rectangle reduced on every side, never below zero size. */
    juce::Rectangle<float> insetBy (juce::Rectangle<float> r, float dx, float dy)
    {
        return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2.0f * dx),
                 juce::jmax (0.0f, r.getHeight() - 2.0f * dy) };
    }
}

void layoutConfirmDialogBody (ConfirmDialogComponent& dialog, juce::Label& message, juce::TextButton& first,
                              juce::TextButton& second)
{
    const int w = dialog.getWidth(), h = dialog.getHeight();
    const int margin = juce::roundToInt (0.02f * (float) w);
    const int messageWidth = juce::jmax (0, w - 2 * margin);
    // Example for a 400×200 dialog: margin 8, a message 384 wide and (200 − 8) / 3 = 64 tall, 50
    // px buttons with a 37.5 px message font, the buttons at y = 2·64 − 25 = 103, and a gap of 25.
    const int messageHeight = juce::jmax (0, (int) ((float) juce::jmax (0, juce::jmax (0, h) - margin) * (1.0f / 3.0f)));
    message.setBounds (margin, margin, messageWidth, messageHeight);

    const int buttonHeight = juce::roundToInt (0.25f * (float) h);
    message.setFont (juce::Font (0.75f * (float) buttonHeight));

    // Resizing first gives each button the shared height and a width that fits its text; the
    // centring below reads those widths.
    first.changeWidthToFitText (buttonHeight);
    second.changeWidthToFitText (buttonHeight);
    const int firstWidth = first.getWidth(), secondWidth = second.getWidth();

    // The pair is centred on the message's middle.
    const int y = 2 * messageHeight - buttonHeight / 2;
    const int gap = (int) (0.067f * (float) messageWidth);
    // Half the message width minus half the pair's total width, measured from x 0 rather than from
    // the margin.
    const int firstX = (int) (0.5f * (float) messageWidth) - juce::roundToInt (0.5f * (float) (firstWidth + gap + secondWidth));
    first.setBounds (firstX, y, firstWidth, buttonHeight);
    second.setBounds (firstX + firstWidth + gap, y, secondWidth, buttonHeight);
}

void drawDraggableBody (const CorvelLookAndFeel& look, juce::Graphics& g, DraggableComponent& item,
                        juce::Rectangle<int> content)
{
    const float w = (float) item.getWidth(), h = (float) item.getHeight();
    g.setColour (look.findColour (colourIds::draggableBackground));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    if (! item.isEnabled())
        return;

    // The strip runs from the item's top down to where the content starts, capped at the item's
    // height, and only its top corners are rounded.
    const float stripHeight = juce::jmin (h, (float) content.getY());
    const auto strip = look.findColour (item.isMouseOverOrDragging (false) ? colourIds::draggableHandleOver
                                                                          : colourIds::draggableHandle);
    juce::Path stripShape;
    stripShape.addRoundedRectangle (0.0f, 0.0f, w, stripHeight, 6.0f, 6.0f, true, true, false, false);
    g.setColour (strip);
    g.fillPath (stripShape);

    // isMouseOver(true) also counts child components, so this holds while the pointer is over a
    // child but not over the item's own area.
    if (item.isMouseOver (true) && ! item.isMouseOver (false))
    {
        // At the right end of the strip, less a right margin, reduced by a fifth of its side.
        const float rest = w - juce::jmin (w, 0.1f * stripHeight);
        // Example: a width of 200 and a 20 px strip give rest 198 and side 20, a square from x 178
        // to 198, inset by 4 to a 12×12 area at (182, 4).
        const float side = juce::jmin (rest, stripHeight);
        const auto area = insetBy ({ rest - side, 0.0f, side, stripHeight }, 0.2f * side, 0.2f * side);

        g.setColour (strip.contrasting (0.7f));
        fillPathToFit (g, loadBuiltInPath (BuiltInPath::dragHandle), area);
    }
}

void drawDraggableOutline (const CorvelLookAndFeel& look, juce::Graphics& g, DraggableComponent& item)
{
    const float t = look.getLineThickness();
    g.setColour (look.findColour (item.isMouseOverOrDragging (false) ? colourIds::draggableOutlineOver
                                                                    : colourIds::draggableOutline));
    // Offsetting by half the stroke keeps the whole line inside the item's bounds.
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (0.0f, (float) item.getWidth() - t),
                            juce::jmax (0.0f, (float) item.getHeight() - t), 6.0f, t);
}

void drawSlotCells (const CorvelLookAndFeel& look, juce::Graphics& g, DraggableComponentsSlot& slot)
{
    g.fillAll (look.findColour (colourIds::dragSlotBackground));

    g.setColour (look.findColour (colourIds::dragSlotCell));

    for (auto& cell : slot.getCellBounds())
        g.fillRoundedRectangle (cell.toFloat(), 6.0f);

    const float t = look.getLineThickness();
    g.setColour (look.findColour (colourIds::dragSlotCellOutline));

    // A second pass draws every outline after every fill, each inset by half the stroke so it
    // stays within its cell.
    for (auto& cell : slot.getCellBounds())
        g.drawRoundedRectangle (insetBy (cell.toFloat(), t / 2.0f, t / 2.0f), 6.0f, t);
}

void drawFilledPathButtonShape (juce::Graphics& g, FilledPathButton& button, bool highlighted, bool down,
                                juce::BorderSize<int> insets)
{
    const int w = button.getWidth(), h = button.getHeight();
    // The margin is a quarter of the side unless min(round(0.3·side), 3) is larger: a 40 px button
    // gets 10, and an 8 px one gets 2.
    const int mx = juce::jmax (w / 4, juce::jmin (juce::roundToInt (0.3f * (float) w), 3));
    const int my = juce::jmax (h / 4, juce::jmin (juce::roundToInt (0.3f * (float) h), 3));

    juce::Rectangle<float> area ((float) (insets.getLeft() + mx), (float) (insets.getTop() + my),
                                 (float) (juce::jmax (0, w - 2 * mx) - insets.getLeftAndRight()),
                                 (float) (juce::jmax (0, h - 2 * my) - insets.getTopAndBottom()));

    // A component effect takes 2 px more room on each side.
    if (button.getComponentEffect() != nullptr)
        area = insetBy (area, 2.0f, 2.0f);

    const bool on = button.getToggleState();

    if (on)
        area = insetBy (area, 0.04f * area.getWidth(), 0.04f * area.getHeight());

    const bool over = button.isEnabled() && highlighted;
    // On or pressed takes priority over hover, and hover counts only while the button is enabled;
    // a disabled button uses the normal path, or the on path when on or pressed, and then draws at
    // half alpha.
    const auto& path = on || down ? button.onPath : (over ? button.overPath : button.normalPath);
    auto colour = button.findColour (on || down ? FilledPathButton::pathOnColourId
                                                : (over ? FilledPathButton::pathOverColourId : FilledPathButton::pathColourId));

    if (! button.isEnabled())
        colour = withHalfAlpha (colour);

    g.setColour (colour);
    fillPathToFit (g, path, area);
}
}
