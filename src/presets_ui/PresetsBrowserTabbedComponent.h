#pragma once

#include "presets_ui/PresetsBrowserComponent.h"

namespace corvel
{
class RecentPresetsTableComponent;

/** The preset browser window's content: one page per preset root and the recent presets;
    the look-and-feel places its search box and sizes the pages' rows. */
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

    /** The pages of the preset roots, in tab order. */
    juce::OwnedArray<PresetsBrowserComponent>& getPresetPages() noexcept { return presetPages; }

private:
    juce::OwnedArray<PresetsBrowserComponent> presetPages;
};
}
