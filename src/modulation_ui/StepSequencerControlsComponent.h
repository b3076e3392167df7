#pragma once

#include "controls/ExtendedComboBox.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/PluginMultiToggleControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "controls/QzComboBoxAttachment.h"
#include "core/InstanceTick.h"
#include "lookandfeel/LookRole.h"
#include "modulation/StepSequencerProcessor.h"
#include "modulation_ui/ModulationSourceComponent.h"
#include "modulation_ui/RateControls.h"

#include <array>
#include <memory>

namespace qz
{
/**
    The panel of one step sequencer: the speed controls (as the LFO's), the stereo switch, the
    number of steps, the direction, a row of step switches and a row of step levels for the
    left channel and, in stereo, for the right one; the gain slider in the right column.
    While the sequencer runs, a circle marks the step each channel plays. In mono with the
    speed modulated the two channels may play different steps in the one row: the left step
    gets the upper half of a circle, the right step the lower half.

    Polls the sequencer's running state on the editor's tick while it is on the screen: level
    bars past the number of steps in use are disabled (their switches stay enabled), and the
    panel repaints only when a marker moves. No timer of its own.

    Message thread only.
*/
class StepSequencerControlsComponent : public ModulationSourceComponent,
                                       public corvel::LookRole
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::stepSequencerPanel; }

    StepSequencerControlsComponent (corvel::PluginProcessor&, ModulationMatrix&, StepSequencerProcessor&);
    ~StepSequencerControlsComponent() override;

    RateControls& getRateControls() noexcept { return rate; }
    PluginToggleControl& getStereoToggle() noexcept { return *stereoToggle; }
    PluginTextControl& getNumStepsField() noexcept { return *numStepsField; }
    corvel::ExtendedComboBox& getDirectionBox() noexcept { return directionBox; }
    PluginMultiToggleControl& getStepSwitchRow (int channel) noexcept { return *stepSwitchRows[(size_t) channel]; }
    PluginMultiSliderControl& getStepLevelRow (int channel) noexcept { return *stepLevelRows[(size_t) channel]; }

    /** Whether the markers are drawn as two half circles in one row: mono, and the speed
        parameter in use was modulated in the last block. */
    bool isSplit() const;

    /** Draws the step markers for those current steps (left, right); an index outside the
        row draws nothing for its channel. */
    void drawStepMarkers (juce::Graphics&, std::array<int, 2> steps, bool split) const;

    /** What a tick does: follows the sequencer's step counts, current steps and the speed's
        modulation; true when something changed. */
    bool pollSequencer();

    void retranslate() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void updateFromSwitches() override;
    void sectionColourChanged (juce::Colour) override;
    void updatePolling();
    void drawFullMarker (juce::Graphics&, int channel, int step) const;
    void drawHalfMarker (juce::Graphics&, int channel, int step, bool upper) const;
    juce::Rectangle<float> getCellArea (int row, int step) const;
    juce::Colour getPanelColour() const;
    juce::Colour getMarkerColour (int colourId) const;

    StepSequencerProcessor& sequencer;
    RateControls rate;
    juce::AudioProcessorParameter* stereoModeParameter = nullptr;
    std::unique_ptr<PluginToggleControl> stereoToggle;
    std::unique_ptr<PluginTextControl> numStepsField;
    std::array<std::unique_ptr<PluginMultiToggleControl>, 2> stepSwitchRows;
    std::array<std::unique_ptr<PluginMultiSliderControl>, 2> stepLevelRows;
    corvel::ExtendedComboBox directionBox;
    std::unique_ptr<corvel::QzComboBoxAttachment> directionAttachment;
    corvel::InstanceTick::Registration poll;

    std::array<int, 2> shownSteps { -1, -1 };
    bool stereo = false;
    bool shownSplit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerControlsComponent)
};
}
