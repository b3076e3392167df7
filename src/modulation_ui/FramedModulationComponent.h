#pragma once

#include "modulation/ModulationSource.h"
#include "modulation_ui/DragStarterComponent.h"
#include "modulation_ui/FramedComponent.h"
#include "modulation_ui/Led.h"
#include "modulation_ui/ModulationSourceComponent.h"
#include "modulation_ui/SourceDisplayPoll.h"
#include "modulation_ui/SourceLedFollower.h"


namespace qz
{
/**
    The frame of one modulator's panel: the titled frame, plus the modulator's drag handle
    right after the title and a two-segment LED (left and right output) before the
    "Minimize" button.

    While the frame is visible it polls the source's display values on the editor's tick:
    at the tick's watch rate while they stand still, at its active rate while they move. A
    segment's colour follows its value only when its light level moved by a visible step
    (SourceLedFollower), and the LED repaints only when the colour it shows changes, so a steady modulator costs one
    atomic read per tick and no repaint. While the frame is on the screen it keeps its source
    running (a ModulationSource::DisplayUse), so the LED shows it even when nothing is
    connected to it.

    Message thread only.
*/
class FramedModulationComponent : public FramedComponent
{
public:
    /** Takes ownership of the content, which names the modulator. */
    FramedModulationComponent (ModulationSourceComponent* content, const juce::String& title);

    ModulationSource* getSource() const noexcept { return source; }
    DragStarterComponent& getDragHandle() noexcept { return dragHandle; }
    Led& getLed() noexcept { return led; }
    juce::Colour getBaseColour() const noexcept { return baseColour; }

    /** Reads the source's display values and recolours the LED's segments whose light moved
        by a visible step; true when one was recoloured. What each tick does while the frame is shown. */
    bool updateLed();

    /** True while the frame is registered on the tick (it is visible). */
    bool isPolling() const noexcept { return poll.isRegistered(); }

    /** The LED's colour for a display value: the frame's colour pushed towards black or white
        by the value (outputs of range 2 are 0..1; others -1..1). */
    juce::Colour getLedColourFor (float displayValue) const;

    void retranslate() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    static juce::String getLedTooltip (const ModulationSource*);
    static juce::String getDragHandleTooltip (const ModulationSource*);

private:

    ModulationSource* const source;
    juce::Colour baseColour { juce::Colours::transparentBlack };
    SourceLedFollower ledFollower;
    DragStarterComponent dragHandle;
    Led led { 2 };
    SourceDisplayPoll poll;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FramedModulationComponent)
};
}
