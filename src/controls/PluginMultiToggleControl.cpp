/*
 * Builds one toggle cell per parameter, each bound by its own attachment, and handles every mouse
 * event on the row itself. A press on a laid-out cell picks the stroke's state as the opposite of
 * that cell's, opens one undo transaction and writes that cell. Each drag step then writes every
 * cell between the last index and the new one. Release ends the stroke, and frozen-flag changes
 * are passed on as change messages.
 */
#include "controls/PluginMultiToggleControl.h"
#include "lookandfeel/PopupMenuClick.h"

namespace qz
{
PluginMultiToggleControl::PluginMultiToggleControl (corvel::PluginProcessor& processor,
                                                    const juce::Array<juce::RangedAudioParameter*>& cellParameters)
    : corvel::FreezableParamWidget (*processor.getFrozenParams(), *this, cellParameters),
      valueTreeState (processor.getParameterTree()),
      parameters (cellParameters)
{
    // Precondition: at least one parameter and no null entries.
    jassert (! parameters.isEmpty() && ! parameters.contains (nullptr));
    setBufferedToImage (true);

    for (auto* parameter : parameters)
    {
        auto* cell = cells.add (new corvel::AnimatedToggleButton());
        // The cells never see the mouse, so the row receives every event and does the hit-testing
        // through its column layout.
        cell->setInterceptsMouseClicks (false, false);
        cell->setTriggeredOnMouseDown (true);
        addAndMakeVisible (cell);
        // A stroke is one undo step: it begins the transaction, not each cell it switches.
        attachments.add (new corvel::QzButtonAttachment (valueTreeState, *parameter, *cell))
            ->setClickBeginsTransaction (false);
    }
}

PluginMultiToggleControl::~PluginMultiToggleControl()
{
    // Layout and attachments are dropped before the cells they were given are deleted.
    columns.clear();
    attachments.clear();
    cells.clear();
}

void PluginMultiToggleControl::resized()
{
    columns.layOut (cells, getWidth(), getHeight());
}

void PluginMultiToggleControl::mouseMove (const juce::MouseEvent& e)
{
    const auto index = getIndexAtX (e.position.x);

    // Repaints only when the hovered index actually changes, not on every move.
    if (index != hoveredIndex)
    {
        hoveredIndex = index;
        repaint();
    }
}

void PluginMultiToggleControl::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void PluginMultiToggleControl::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    repaint();
}

bool PluginMultiToggleControl::isIgnoredStroke (const juce::MouseEvent& e)
{
    // Ctrl, Alt and Command all held together also counts as ignored, as does any popup-menu
    // click.
    return corvel::isPopupMenuClick (e) || (e.mods.isCtrlDown() && e.mods.isAltDown() && e.mods.isCommandDown());
}

void PluginMultiToggleControl::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Never a cell that is not laid out: with none laid out, no cell is pressed.
    draggedIndex = getIndexAtX (e.position.x);

    // An ignored or missed press leaves painting false, so later drag events return at once.
    painting = draggedIndex >= 0 && ! isIgnoredStroke (e);

    if (! painting)
        return;

    // Attachments do not begin a transaction on click, so this single one covers every cell the
    // stroke writes.
    if (valueTreeState.undoManager != nullptr)
        valueTreeState.undoManager->beginNewTransaction();

    // Example: pressing a cell that is on makes the stroke turn off every cell it crosses.
    paintState = ! cells.getUnchecked (draggedIndex)->getToggleState();
    paintCell (draggedIndex);
}

void PluginMultiToggleControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! painting || isIgnoredStroke (e) || ! isEnabled() || draggedIndex < 0)
        return;

    const auto index = getIndexAtX (e.position.x);

    if (index == draggedIndex || index < 0)
        return;

    // Fills the inclusive span so a fast drag does not skip cells. Dragging from 2 to 5 writes 2,
    // 3, 4 and 5, and cell 2 is already in the stroke's state.
    for (int i = juce::jmin (draggedIndex, index); i <= juce::jmax (draggedIndex, index); ++i)
        paintCell (i);

    draggedIndex = index;
}

void PluginMultiToggleControl::mouseUp (const juce::MouseEvent&)
{
    draggedIndex = -1;
    painting = false;
}

void PluginMultiToggleControl::paintCell (int index)
{
    // A cell already in the stroke's state does not change and writes nothing.
    if (auto* cell = cells[index]; cell != nullptr && cell->isEnabled())
        cell->setToggleState (paintState, juce::sendNotificationSync);
}

void PluginMultiToggleControl::frozenFlagChanged (int index, bool frozen)
{
    corvel::FreezableParamWidget::frozenFlagChanged (index, frozen);
    sendChangeMessage();
}
}
