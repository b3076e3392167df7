/*
 * Draws and handles the row that adds a connection: a click in the left share of the row appends
 * an empty connection through the matrix, and the same shares decide where the button is
 * highlighted. Mouse moves only trigger repaints, and paint asks isButtonHighlighted each time, so
 * hover is never stored.
 */
#include "modulation_ui/ModConnectionCreationComp.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PopupMenuClick.h"
#include "modulation/ModulationMatrix.h"

namespace qz
{
namespace
{
// The click reaches a little further right than the highlight.
constexpr float clickableShare = 0.6f, highlightedShare = 0.53f;
}

ModConnectionCreationComp::ModConnectionCreationComp (ModulationMatrix& m)
    : matrix (m), plusIcon (corvel::loadBuiltInPath (corvel::BuiltInPath::plus))
{
    // paint fills the whole bounds with the row colour first, so nothing behind needs drawing.
    setOpaque (true);
    retranslate();
}

void ModConnectionCreationComp::retranslate()
{
    setTooltip (TRANS ("Add a new modulation slot"));
}

// Highlight depends on the pointer's x, so each move repaints.
void ModConnectionCreationComp::mouseMove (const juce::MouseEvent&) { repaint(); }
void ModConnectionCreationComp::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ModConnectionCreationComp::mouseExit (const juce::MouseEvent&) { repaint(); }

void ModConnectionCreationComp::mouseDown (const juce::MouseEvent& e)
{
    // With a width of 300, only clicks at x below 180 add a connection; right clicks for menus are
    // ignored.
    if (! isEnabled() || corvel::isPopupMenuClick (e) || e.x >= juce::roundToInt (clickableShare * (float) getWidth()))
        return;

    // Starts a fresh undo step so the edits below are not merged into the previous one.
    if (auto* undo = matrix.getUndoManager())
        undo->beginNewTransaction();

    // The matrix's own edits, so that undo and redo find the connection again after a load.
    const auto connection = matrix.addEmptyConnection();
    matrix.setConnectionProperty (connection, ModulationIds::depth, 1.0, matrix.getUndoManager());
    matrix.setConnectionProperty (connection, ModulationIds::panning, 0.0, matrix.getUndoManager());
    repaint();
}

bool ModConnectionCreationComp::isButtonHighlighted() const
{
    // Pressed or disabled, the button is drawn plain; with a width of 300 it highlights at x below
    // 159.
    return isEnabled() && isMouseOver (false) && ! isMouseButtonDown (false)
        && getMouseXYRelative().x < juce::roundToInt (highlightedShare * (float) getWidth());
}

void ModConnectionCreationComp::paint (juce::Graphics& g)
{
    const int W = juce::jmax (0, getWidth()), H = getHeight();
    const auto background = findColour (corvel::colourIds::connectionCreationRow);
    g.fillAll (background);

    const bool hovered = isButtonHighlighted();
    // Height 50 gives m 7 and bh 36, so x0 is 36; width 300 gives a box 139 wide starting at x0.
    const int m = juce::roundToInt (0.14f * (float) H);
    const int bh = juce::jmax (0, H - 2 * m);
    const int x0 = juce::jmin (W, bh);
    const int bw = juce::jmin ((int) (0.53f * (float) (W - x0)), W - x0);
    const float corner = 0.2f * (float) bh;

    g.setColour (background.contrasting (hovered ? 0.05f : 0.1f));
    g.fillRoundedRectangle ((float) x0, (float) m, (float) bw, (float) bh, corner);

    const auto iconColour = background.contrasting (0.4f);
    const float top = (float) m, bottom = (float) (m + bh);

    if (hovered)
    {
        g.setGradientFill (juce::ColourGradient::vertical (iconColour, top, iconColour.darker (0.2f), bottom));
        g.drawRoundedRectangle ((float) x0 + 0.5f, top + 0.5f, (float) juce::jmax (0, bw - 1), (float) juce::jmax (0, bh - 1),
                                corner, 1.0f);
        g.setGradientFill (juce::ColourGradient::vertical (iconColour.brighter (1.0f), top, iconColour.brighter (0.5f), bottom));
    }
    else
    {
        g.setColour (iconColour);
    }

    // For bh 36, i is 7: the plus fills a 22 by 22 square left of the box.
    const int i = (int) (0.2f * (float) bh);
    const juce::Rectangle<float> iconArea ((float) i, (float) (m + i), (float) juce::jmax (0, x0 - 2 * i),
                                           (float) juce::jmax (0, bh - 2 * i));

    if (! iconArea.isEmpty() && ! plusIcon.isEmpty())
        g.fillPath (plusIcon, plusIcon.getTransformToScaleToFit (iconArea, true));
}
}
