#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PluginEditor;
class PluginProcessor;

/** Holds the editor's auxiliary windows (preset browser, save dialogs, freezer, about and
    preferences), hidden children of the editor shown on demand.

    For now it holds none: the windows come with the product's editor. */
class PluginWindowsHolder
{
public:
    PluginWindowsHolder (PluginEditor&, PluginProcessor&) {}

    /** Every window in the order it was made; a window deleted elsewhere reads as null. */
    const juce::Array<juce::Component::SafePointer<juce::Component>>& getWindows() const noexcept { return windows; }

    /** The window that gets the about-and-preferences look; null while there is none. */
    juce::Component* getAboutAndPrefsWindow() const noexcept { return nullptr; }

    /** Shows (or hides) the about-and-preferences window on a tab. */
    void showAboutAndPrefsWindow (bool /*show*/, int /*tab*/) {}

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindowsHolder)
};
}
