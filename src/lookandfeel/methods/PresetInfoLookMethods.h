/*
 * Interface a look implements to draw a preset's info panel and to place its four label and
 * text-editor pairs. The panel arrives as a PresetInfoPart, through which the look reads and sets
 * the font height the rows follow.
 */
#pragma once

#include "lookandfeel/methods/PresetInfoPart.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{

/** How a framework look draws and lays out a preset's info panel (PresetInfoComponent). */
struct PresetInfoLookMethods
{
    virtual ~PresetInfoLookMethods() = default;
    virtual void drawPresetInfo (juce::Graphics&, PresetInfoPart&) = 0;
    virtual void layoutPresetInfo (PresetInfoPart&, juce::Label& nameLabel, juce::TextEditor& nameValue,
                                   juce::Label& bankLabel, juce::TextEditor& bankValue, juce::Label& authorLabel,
                                   juce::TextEditor& authorValue, juce::Label& descriptionLabel,
                                   juce::TextEditor& descriptionValue) = 0;
};
}
