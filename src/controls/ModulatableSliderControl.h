#pragma once

#include "controls/ModulationDropHandler.h"
#include "controls/PluginSliderControl.h"

namespace qz
{
/**
    The knob (or linear slider) of a modulatable parameter: a labelled parameter slider that
    also accepts a modulator dropped on it. While a source's drag handle hovers over it, the
    handle shows the copying cursor and the knob's corners light up in its accent colour; the
    drop connects the source to the knob's parameter in an undo transaction of its own.

    Message thread only.
*/
class ModulatableSliderControl : public PluginSliderControl,
                                 public juce::DragAndDropTarget,
                                 private juce::ChangeListener
{
public:
    ModulatableSliderControl (corvel::PluginProcessor&, ModulationMatrix&, ExtendedParamWithIDModulatable& destination,
                              juce::Slider::SliderStyle, const juce::String& caption);
    ~ModulatableSliderControl() override;

    /** The knob's parameter as a modulation destination (the main panel's menu reads it). */
    ExtendedParamWithIDModulatable& getDestination() noexcept { return destination; }
    /** A usable source is being dragged over the knob. */
    bool isDragHovering() const noexcept { return dragHovering; }

    void paintOverChildren (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    ModulationDropHandler dropHandler;
    ExtendedParamWithIDModulatable& destination;
    bool dragHovering = false;
    // Repaints on the editor's tick after the destination announced a change.
    corvel::InstanceTick::Registration repaintOnTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatableSliderControl)
};
}
