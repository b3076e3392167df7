#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class RecentPresetsTableComponent;

/** The preset browser window's content; the look-and-feel places its search box. */
class PresetsBrowserTabbedComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutPresetsBrowser (PresetsBrowserTabbedComponent&, juce::TextEditor& searchBox,
                                           juce::Button& searchClearButton, juce::Drawable& searchIcon,
                                           RecentPresetsTableComponent& recentPage) = 0;
    };
};
}
