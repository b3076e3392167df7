#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvel
{
class PluginEditor;
class PluginProcessor;

/** The footer bar along the bottom of the editor; it lays itself out and draws itself only
    through its look-and-feel's interface below.

    For now a plain bar in the bars' colour: the tooltip line and the buttons come with the
    product's editor. */
class PluginFooterComponent : public juce::Component
{
public:
    /** A bar on its own, for laying out and drawing. */
    PluginFooterComponent() = default;

    /** The editor's footer. */
    PluginFooterComponent (PluginProcessor&, PluginEditor&) {}

    /** What the preferences button does. */
    std::function<void()> onPreferencesClicked;

    /** The window that asks before a MIDI map is saved over; none yet. */
    juce::Component* getSaveMidiMapConfirmWindow() noexcept { return nullptr; }

    void paint (juce::Graphics&) override;

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutPluginFooter (PluginFooterComponent&, juce::Component& tooltipLine, juce::Button& midiSwitch,
                                         juce::TextButton& midiMapButton, juce::TextButton& midiLearnButton,
                                         juce::Button& freezerButton, juce::Button& preferencesButton) = 0;
        virtual void drawPluginFooter (juce::Graphics&, PluginFooterComponent&, juce::TextButton& midiMapButton,
                                       juce::TextButton& midiLearnButton) = 0;
    };
};
}
