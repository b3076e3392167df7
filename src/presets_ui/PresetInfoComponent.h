#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The preset information panel; the look-and-feel draws and lays it out. */
class PresetInfoComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawPresetInfo (juce::Graphics&, PresetInfoComponent&) = 0;
        virtual void layoutPresetInfo (PresetInfoComponent&, juce::Label& nameLabel, juce::Label& nameValue,
                                       juce::Label& bankLabel, juce::Label& bankValue, juce::Label& authorLabel,
                                       juce::Label& authorValue, juce::Label& descriptionLabel,
                                       juce::Label& descriptionValue) = 0;
    };
};
}
