#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** How a framework look lays out and draws the editor's footer bar (PluginFooterComponent):
    the bar itself comes as a plain component, so looks need nothing of the editor. */
struct PluginFooterLookMethods
{
    virtual ~PluginFooterLookMethods() = default;
    virtual void layoutPluginFooter (juce::Component& footer, juce::Component& tooltipLine, juce::Button& midiSwitch,
                                     juce::TextButton& midiMapButton, juce::TextButton& midiLearnButton,
                                     juce::Button& freezerButton, juce::Button& preferencesButton) = 0;
    virtual void drawPluginFooter (juce::Graphics&, juce::Component& footer, juce::TextButton& midiMapButton,
                                   juce::TextButton& midiLearnButton) = 0;
};
}
