#pragma once

#include "lookandfeel/methods/PresetsBrowserPart.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{

/** How a framework look lays out the preset browser's tabs (PresetsBrowserTabbedComponent). */
struct PresetsBrowserLookMethods
{
    virtual ~PresetsBrowserLookMethods() = default;
    virtual void layoutPresetsBrowser (PresetsBrowserPart&, juce::TextEditor& searchBox,
                                       juce::Button& searchClearButton, juce::Drawable& searchIcon,
                                       PresetPagePart& recentPage) = 0;
};
}
