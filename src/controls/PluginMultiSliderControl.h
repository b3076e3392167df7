#pragma once

#include "controls/AudioProcessorParameterSlider.h"
#include "controls/ColumnLayout.h"
#include "controls/FreezableParamWidget.h"
#include "controls/QzSliderAttachment.h"
#include "core/PluginProcessor.h"

#include <memory>

namespace qz
{
/**
    A row of vertical bars, one per parameter, edited by painting across them with the mouse
    (the step levels of a step sequencer, the harmonic gains of the frequency processor). The
    bars take no mouse input themselves: the row hit-tests its own column layout, sets the
    bars and keeps one change gesture open, on the bar under the mouse; a whole stroke is one
    undo transaction, begun by its press. Shift keeps the bar the drag started on, Alt sets the default, a fast drag
    fills the bars it jumps over along a straight line, and the wheel goes to the bar under
    the mouse. Only the leading run of visible bars is laid out (panels hide trailing bars to
    shorten the row), and no position ever reaches a bar that is not laid out.

    Message thread only.
*/
class PluginMultiSliderControl : public juce::Component,
                                 public juce::SettableTooltipClient,
                                 public corvel::FreezableParamWidget,
                                 public juce::ChangeBroadcaster
{
public:
    /** One bar per parameter, left to right; the list must not be empty. */
    PluginMultiSliderControl (corvel::PluginProcessor&, const juce::Array<juce::RangedAudioParameter*>& parameters);
    ~PluginMultiSliderControl() override;

    /** The laid-out bar at that x, the last laid-out one past the right end; -1 while nothing
        is laid out. */
    int getIndexAtX (float x) const;

    /** Sets a bar from a proportion of its height (0 bottom, 1 top), mapped through the
        parameter's range, while the bar is enabled. */
    void setSliderFromPosition (int index, float proportion);
    /** Sets a bar to its parameter's default (which zeroes a step level), while the bar is
        enabled. */
    void setSliderToZero (int index);

    int getNumSliders() const noexcept { return sliders.size(); }
    corvel::AudioProcessorParameterSlider* getSlider (int index) const noexcept { return sliders[index]; }
    const juce::Array<juce::RangedAudioParameter*>& getParameters() const noexcept { return parameters; }
    /** The bar under the pressed mouse, or -1; a popup click keeps it until release. */
    int getDraggedIndex() const noexcept { return draggedIndex; }
    /** The bar under the hovering mouse, or -1. */
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    const juce::Array<int>& getColumnWidths() const noexcept { return columns.getWidths(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

protected:
    void frozenFlagChanged (int index, bool frozen) override;

    /** Bounds of a laid-out bar inside the row. */
    juce::Rectangle<int> getSliderBounds (int index) const;

private:
    /** One parameter inside its change gesture while it lives. */
    class ParameterGesture
    {
    public:
        ParameterGesture (PluginMultiSliderControl&, int index, bool newTransaction);
        ~ParameterGesture();

    private:
        PluginMultiSliderControl& owner;
        const int index;
        JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
    };

    void createSliders();
    bool canEditSlider (int index) const;
    /** Sets bar `index` from a drag: the default with Alt, else the proportion. */
    void setSliderFromDrag (int index, float proportion, bool toDefault);
    float getProportionAt (float y) const;
    int getNumLaidOutSliders() const noexcept { return columns.getNumLaidOut(); }

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Array<juce::RangedAudioParameter*> parameters;
    juce::OwnedArray<corvel::AudioProcessorParameterSlider> sliders;
    juce::OwnedArray<corvel::QzSliderAttachment> attachments;
    std::unique_ptr<ParameterGesture> currentGesture;
    int draggedIndex = -1;
    float lastDragProportion = 0.0f;
    int hoveredIndex = -1;
    ColumnLayout columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMultiSliderControl)
};
}
