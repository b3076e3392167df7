#pragma once

#include "controls/ButtonsDropDownList.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/QzDropDownListAttachment.h"

#include <memory>

namespace qz
{
struct RateParameters;

/**
    The speed controls an LFO and a step sequencer panel share: a knob for the free rate, a
    knob for the synced note value with the note-value list over it, and the "Free" / "Sync"
    tabs. The panel adds and places them, and gives them their texts; update() shows the knob
    the switch calls for.

    A press and release without movement on the synced knob opens the note-value list (a drag
    turns the knob; popup-menu presses and ctrl+alt presses are left alone). A double-click
    opens it too, and its second click changes nothing: on the list (which may open under the
    pointer) it picks nothing, beside it it closes the list as any click beside an open menu
    does, and it returns the knob to no default. The list is bound to "SyncedPeriod" as the
    knob is: it shows the parameter's value whoever wrote it, hidden or shown, and choosing a
    note writes it.

    Message thread only.
*/
class RateControls : private juce::MouseListener
{
public:
    struct Texts
    {
        juce::String caption;  // under both knobs
        juce::String freeRateTooltip, syncedPeriodTooltip;
        juce::String freeTabTooltip, syncTabTooltip;
    };

    RateControls (corvel::PluginProcessor&, ModulationMatrix&, RateParameters&);
    ~RateControls() override;

    /** The knobs' caption and tooltips, the tabs' words and tooltips. */
    void setTexts (const Texts&);

    ModulatableSliderControl& getFreeRateKnob() noexcept { return *freeRateKnob; }
    ModulatableSliderControl& getSyncedPeriodKnob() noexcept { return *syncedPeriodKnob; }
    corvel::ButtonsDropDownList& getNoteValueList() noexcept { return *noteValueList; }
    PluginTabControl& getSyncTabs() noexcept { return *syncTabs; }

    bool isSynced() const;

    /** Shows the knob (and list) of the current switch and lets the list follow the synced
        knob's enablement. Changes nothing when nothing changed. */
    void update();

    /** Both knobs to the same square; the list over the synced knob's face. */
    void setKnobBounds (juce::Rectangle<int> square);

private:
    void mouseUp (const juce::MouseEvent&) override;

    RateParameters& parameters;
    std::unique_ptr<ModulatableSliderControl> freeRateKnob, syncedPeriodKnob;
    std::unique_ptr<corvel::ButtonsDropDownList> noteValueList;
    std::unique_ptr<PluginTabControl> syncTabs;
    std::unique_ptr<corvel::QzDropDownListAttachment> noteValueAttachment;
    juce::Time listOpenedByPressAt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateControls)
};
}
