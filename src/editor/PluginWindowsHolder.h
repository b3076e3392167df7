#pragma once

#include "controls/ConfirmDialogComponent.h"
#include "presets_ui/AnimatedTabbedComponent.h"
#include "presets_ui/ContainedWindowConstrainer.h"
#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsFreezerComponent.h"
#include "presets_ui/SavePresetWindow.h"

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class PluginEditor;
class PluginProcessor;
class PresetFileOperations;

/**
    Creates, owns, places and sizes the editor's auxiliary windows: the save-preset window, the
    presets browser, the overwrite confirmation, the parameter freezer, the save-MIDI-map
    window, the MIDI-map browser and the about-and-preferences window. Each lives as a hidden
    child of the editor and is shown on demand.

    The windows follow the editor: when it is resized, each window is kept within its limits
    and, once the product has set the factors below, title bars, tab bars and window sizes
    scale with the editor (title bars and tab bars no shallower than 20 pixels). No window is
    made larger than the editor: below its least size it takes the editor's width or height.
    Message thread only.
*/
class PluginWindowsHolder : private juce::ComponentListener,
                            private ConfirmDialogComponent::Listener
{
public:
    PluginWindowsHolder (PluginEditor&, PluginProcessor&);
    ~PluginWindowsHolder() override;

    /** A window's size as fractions of the editor's width and height; used only when both
        are above 0. */
    struct SizeFactors
    {
        float width = 0.0f, height = 0.0f;

        bool isSet() const noexcept { return width > 0.0f && height > 0.0f; }
    };

    // The product's factors, written once by its editor. Title bars and tab bars follow the
    // editor's height only when their factor is above 0.
    float titleBarHeightFactor = 0.0f;
    SizeFactors aboutWindowSize, freezerWindowSize, saveWindowSize, browserWindowSize, confirmWindowSize;
    float tabBarDepthFactor = -1.0f;

    /** The preset file that "ok" on the overwrite confirmation saves over; set before the
        confirmation opens. */
    juce::String pendingPresetPath;

    /** The windows' titles and the overwrite question in the interface language. */
    void retranslate();

    /** Every window in the order it was made; a window deleted elsewhere reads as null. */
    const juce::Array<juce::Component::SafePointer<juce::Component>>& getWindows() const noexcept { return windows; }

    /** The window that gets the about-and-preferences look. */
    juce::Component* getAboutAndPrefsWindow() const noexcept { return aboutAndPrefsWindow.get(); }

    /** Shows the about-and-preferences window on a tab (tab 0 for a tab it does not have),
        hiding the other windows but the overwrite confirmation; or hides it. */
    void showAboutAndPrefsWindow (bool show, int tab);

    /** Sizes the freezer window by the editor and shows it. */
    void showWindowRelativeToEditor();

    /** Asks before saving over the preset file: the overwrite confirmation, centred across the
        editor a fifth of its height down, sized by confirmWindowSize when set. */
    void showOverwriteConfirmWindow (const juce::String& presetPath);

    /** Sizes a save window (presets or MIDI maps) by saveWindowSize, or 450 x 300, and shows it. */
    void showSaveWindow (SavePresetWindow&);

    /** Sizes a browser window (presets or MIDI maps) by browserWindowSize and shows it: with
        factors it follows the editor and cannot be resized; else it opens at 600 x 300 and can
        be resized by its edges. */
    void showBrowserWindow (NonModalTopWindow&);

    SavePresetWindow& getSavePresetWindow() noexcept { return *savePresetWindow; }
    /** The browsers; null for a processor without that preset manager. */
    PresetsBrowserTabbedComponent* getPresetsBrowser() noexcept { return presetsBrowser.get(); }
    NonModalTopWindow& getPresetsBrowserWindow() noexcept { return *presetsBrowserWindow; }
    PresetsFreezerComponent& getFreezer() noexcept { return *freezerComponent; }
    NonModalTopWindow& getFreezerWindow() noexcept { return *freezerWindow; }
    ConfirmDialogComponent& getOverwriteConfirm() noexcept { return *overwriteConfirm; }
    NonModalTopWindow& getOverwriteConfirmWindow() noexcept { return *overwriteConfirmWindow; }
    SavePresetWindow& getSaveMidiPresetWindow() noexcept { return *saveMidiPresetWindow; }
    PresetsBrowserTabbedComponent* getMidiBrowser() noexcept { return midiBrowser.get(); }
    NonModalTopWindow& getMidiBrowserWindow() noexcept { return *midiBrowserWindow; }
    AnimatedTabbedComponent& getAboutAndPrefsTabs() noexcept { return *aboutAndPrefsTabs; }
    NonModalTopWindow& getAboutAndPrefsTopWindow() noexcept { return *aboutAndPrefsWindow; }

private:
    /** The depth below which tab bars stop following the editor's height. */
    static constexpr int leastTabBarDepth = 20;

    void addWindow (juce::Component&);
    /** The window's least size, which keepLeastSizesInsideEditor lowers to the editor's size. */
    void setLeastSize (ContainedWindowConstrainer&, int width, int height);
    void keepLeastSizesInsideEditor();
    void resizeRelativeToEditor (juce::ResizableWindow&, SizeFactors);
    /** Sizes the window by the editor when the factors are set (then true), else to its
        default size at its place. */
    bool sizeByEditorOrDefault (juce::ResizableWindow&, SizeFactors, juce::Point<int> defaultSize);

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void confirmDialogClosed (ConfirmDialogComponent&, bool cancelled) override;

    PluginProcessor& processor;
    PluginEditor& editor;
    // What the overwrite confirmation saves through; null without a preset library.
    PresetFileOperations* presetFiles = nullptr;
    juce::Array<juce::Component::SafePointer<juce::Component>> windows;

    // The constrainers (which keep each window wholly inside the editor) outlive the windows
    // that point to them; each window goes before its content, which it does not own.
    ContainedWindowConstrainer saveConstrainer, browserConstrainer, freezerConstrainer, confirmConstrainer, aboutConstrainer;
    std::vector<std::pair<ContainedWindowConstrainer*, juce::Point<int>>> leastSizes;

    std::unique_ptr<SavePresetWindow> savePresetWindow;
    std::unique_ptr<PresetsBrowserTabbedComponent> presetsBrowser;
    std::unique_ptr<NonModalTopWindow> presetsBrowserWindow;
    std::unique_ptr<PresetsFreezerComponent> freezerComponent;
    std::unique_ptr<NonModalTopWindow> freezerWindow;
    std::unique_ptr<ConfirmDialogComponent> overwriteConfirm;
    std::unique_ptr<NonModalTopWindow> overwriteConfirmWindow;
    std::unique_ptr<SavePresetWindow> saveMidiPresetWindow;
    std::unique_ptr<PresetsBrowserTabbedComponent> midiBrowser;
    std::unique_ptr<NonModalTopWindow> midiBrowserWindow;
    std::unique_ptr<AnimatedTabbedComponent> aboutAndPrefsTabs;
    std::unique_ptr<NonModalTopWindow> aboutAndPrefsWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindowsHolder)
};
}
