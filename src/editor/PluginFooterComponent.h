#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The footer bar along the bottom of the editor; it lays itself out and draws itself only
    through its look-and-feel's interface below. */
class PluginFooterComponent : public juce::Component
{
public:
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
