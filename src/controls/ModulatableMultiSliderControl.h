#pragma once

#include "controls/ModulationDropHandler.h"
#include "controls/PluginMultiSliderControl.h"

namespace qz
{
/**
    A multi-slider whose every bar is a modulatable parameter (harmonic gains, step levels). A
    modulator dragged over the row outlines the laid-out bar under it, one pixel inside, in
    the brightened accent colour; the drop connects the source to that bar's parameter in an
    undo transaction of its own.

    Message thread only.
*/
class ModulatableMultiSliderControl : public PluginMultiSliderControl,
                                     public juce::DragAndDropTarget
{
public:
    /** One bar per destination, in order; none may be null. */
    ModulatableMultiSliderControl (corvel::PluginProcessor&, ModulationMatrix&,
                                   const juce::Array<ExtendedParamWithIDModulatable*>& destinations);
    ~ModulatableMultiSliderControl() override;

    const juce::Array<ExtendedParamWithIDModulatable*>& getDestinations() const noexcept { return destinations; }
    bool isDragHovering() const noexcept { return dragHovering; }
    /** The bar under a hovering modulator, or null. */
    corvel::AudioProcessorParameterSlider* getDragTargetSlider() const noexcept { return dragTargetSlider; }

    void paintOverChildren (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    static juce::Array<juce::RangedAudioParameter*> getParametersOf (const juce::Array<ExtendedParamWithIDModulatable*>&);
    /** Follows the drag to the bar under it; true when the bar changed. */
    bool updateDragTarget (const SourceDetails&);

    ModulationDropHandler dropHandler;
    const juce::Array<ExtendedParamWithIDModulatable*> destinations;
    bool dragHovering = false;
    corvel::AudioProcessorParameterSlider* dragTargetSlider = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatableMultiSliderControl)
};
}
