#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PresetsBrowserTabbedComponent;
class RecentPresetsTableComponent;

/** How a framework look lays out the preset browser's tabs (PresetsBrowserTabbedComponent). */
struct PresetsBrowserLookMethods
{
    virtual ~PresetsBrowserLookMethods() = default;
    virtual void layoutPresetsBrowser (PresetsBrowserTabbedComponent&, juce::TextEditor& searchBox,
                                       juce::Button& searchClearButton, juce::Drawable& searchIcon,
                                       RecentPresetsTableComponent& recentPage) = 0;
};
}
