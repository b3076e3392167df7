#pragma once

#include "controls/PluginToggleControl.h"
#include "controls/SectionPanel.h"

#include <memory>

class ShardexProcessor;

/**
    What every effect module's panel adds to a section: a header switch that turns the module
    on and off and carries the module's title, the panel's activator: while the module is off
    every control of the panel is greyed out but the header, which stays usable to switch it
    on again. Its knobs and dry/wet sliders are bound to the module's modulatable parameters,
    on the panels' background.

    The rule reads the module's switch with the module's own test (the one its processing
    uses), so a control is greyed exactly while its module is silent. The switch may move on
    any thread; the panel follows it on the message thread at the next poll of its controls
    (SwitchWatch). A panel that waits while hidden applies the rule as it is shown.

    Subclasses add their controls after the header, lay them out, may paint otherwise and set
    the texts, the header's among them, in retranslate. Message thread only.
*/
class ModulePanel : public SectionPanel
{
public:
    /** The title, a text such as "B i t c r u s h": the module's name with one blank between
        letters and three between words. */
    struct Header
    {
        juce::String title, tooltipWhenOff, tooltipWhenOn;
    };

    ~ModulePanel() override;

    qz::PluginToggleControl& getHeader() noexcept { return *header; }

    /** Whether the module is on now, by its own test (the module's test of its switch value). */
    bool isModuleOn() const;

protected:
    /** Builds the header (the panel's first child) and starts following the switch; the
        subclass calls getSwitchWatch().updateIfDue() once its controls are in place. */
    ModulePanel (ShardexProcessor&, juce::RangedAudioParameter& moduleSwitch, SwitchTest, SwitchWatch::WhileHidden,
                 const juce::Array<juce::RangedAudioParameter*>& alsoWatched = {});

    /** The header's title and tooltips. */
    void setHeaderTexts (const Header&);

    /** A rotary knob for a short lower-case caption, added, set up and kept. */
    qz::ModulatableSliderControl& addKnob (qz::ExtendedParamWithIDModulatable&);

    /** A horizontal dry/wet slider without caption or value text, added, set up and kept. */
    qz::ModulatableSliderControl& addDryWet (qz::ExtendedParamWithIDModulatable&);

    /** The common frame of a panel of width w and height h: the unit (18 % of the height),
        the side margin (2 % of the width), the dry/wet strip along the top, and below it, inside
        the margin (none at the top), the rest's width and height and its header row. */
    struct Frame
    {
        Frame (int width, int height);

        int width, unit, margin, strip, restWidth, restHeight, headerHeight;
        int areaTop() const noexcept { return strip + headerHeight; }
        int areaHeight() const noexcept { return restHeight - headerHeight; }
        /** The knob row's inset on either side. */
        int inset() const noexcept;
    };

    /** Puts the dry/wet slider in the strip along the top, a quarter unit in from either side. */
    static void placeDryWet (juce::Component& dryWet, const Frame&);

    /** Lays the knobs out in a row of equal squares centred in the area under the header, the
        frame's inset in from either side. */
    static void placeKnobRow (const juce::Array<juce::Component*>& knobs, const Frame&);

    ShardexProcessor& processor;

private:
    juce::RangedAudioParameter& moduleSwitch;
    const SwitchTest isSwitchedOn;
    std::unique_ptr<qz::PluginToggleControl> header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulePanel)
};
