#pragma once

#include "controls/ColumnLayout.h"
#include "controls/FreezableParamWidget.h"
#include "controls/QzButtonAttachment.h"
#include "core/PluginProcessor.h"
#include "lookandfeel/AnimatedToggleButton.h"

namespace qz
{
/**
    A row of on/off cells, one per parameter: the step switches of a step sequencer. The
    cells take no mouse input themselves: the row hit-tests its own column layout (the
    multi-slider's, hidden trailing cells included). A press decides once, from the cell it
    hits, the state of the whole stroke (the opposite of that cell's), and every cell the drag
    then crosses takes that state, each write one change gesture of its own and the whole
    stroke one undo transaction. Popup-menu clicks change nothing: they are left to the
    parents.

    Message thread only.
*/
class PluginMultiToggleControl : public juce::Component,
                                 public juce::SettableTooltipClient,
                                 public corvel::FreezableParamWidget,
                                 public juce::ChangeBroadcaster
{
public:
    /** One cell per parameter, left to right; the list must not be empty. */
    PluginMultiToggleControl (corvel::PluginProcessor&, const juce::Array<juce::RangedAudioParameter*>& parameters);
    ~PluginMultiToggleControl() override;

    int getNumCells() const noexcept { return cells.size(); }
    juce::Button* getCell (int index) const noexcept { return cells[index]; }
    /** The cells' parameters, as given. */
    const juce::Array<juce::RangedAudioParameter*>& getParameters() const noexcept { return parameters; }
    /** The laid-out cell at that x, the last one past the right end; -1 while none is laid out. */
    int getIndexAtX (float x) const { return columns.getIndexAtX (x); }
    const juce::Array<int>& getColumnWidths() const noexcept { return columns.getWidths(); }
    /** The cell under the pressed mouse, or -1. */
    int getDraggedIndex() const noexcept { return draggedIndex; }
    /** The cell under the hovering mouse, or -1. */
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

protected:
    void frozenFlagChanged (int index, bool frozen) override;

private:
    static bool isIgnoredStroke (const juce::MouseEvent&);
    /** Sets the cell to the stroke's state, writing its parameter at once, while it is enabled. */
    void paintCell (int index);

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Array<juce::RangedAudioParameter*> parameters;
    juce::OwnedArray<corvel::AnimatedToggleButton> cells;
    juce::OwnedArray<corvel::QzButtonAttachment> attachments;
    int draggedIndex = -1;
    bool paintState = false;
    bool painting = false;  // the press began a stroke (not a popup-menu click)
    int hoveredIndex = -1;
    ColumnLayout columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMultiToggleControl)
};
}
