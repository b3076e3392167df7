#pragma once

#include "controls/DragHandCursor.h"
#include "core/state/PreferencesStateManager.h"
#include "editor/PluginEditor.h"
#include "editor/ProductDefaultLookAndFeel.h"
#include "editor/ShardexEditorLooks.h"
#include "lookandfeel/AnimatedDrawableButton.h"

#include <memory>

class ShardexMainComponent;
class ShardexPrefsComp;
class ShardexProcessor;

/** Sizes of the auxiliary windows as fractions of the editor's width and height, and their
    title-bar height and tab-bar depth as fractions of its height. */
struct ShardexWindowSizeFactors
{
    juce::Point<float> about { 0.45f, 0.55f }, freezer { 0.25f, 0.55f }, save { 0.4f, 0.6f }, browser { 0.7f, 0.6f },
                       confirm { 0.45f, 0.3f };
    float titleBarHeight = 0.04f, tabBarDepth = 0.06f;
};

/**
    The product's plug-in window: the framework's window with the product's look in a dark or
    a light theme, the central panel, a button that shows or hides the modulation area (and
    changes the window's proportions), a theme switch in the footer, the about box over the
    whole window and the preferences page among the auxiliary windows. It is the drag-and-drop
    container of the whole window: modulation drags start in its panels and end on its knobs.

    The product look draws the window, its panels and its header and footer bars with their
    menus (font and colours included), in the window's theme; the framework's header look is
    left to editors without a look of their own. The transparent-button look (text without a
    body) follows the window's size and theme like the product look.

    The theme and the showing of the modulation area belong to the plug-in instance: they are
    the instance preferences "theme" ("0" dark, "1" light) and "showingModulations" ("1"
    shown, "0" hidden), read and written under the processor's state lock, as the host may
    save or restore the state on its own thread meanwhile. Writing them tells nobody and never
    marks the preset changed. New instances start in the theme of the settings key
    "defaultTheme".

    Message thread only.
*/
class ShardexEditor : private ShardexEditorLooks,
                      public corvel::PluginEditor,
                      public juce::DragAndDropContainer
{
public:
    explicit ShardexEditor (ShardexProcessor&);
    ~ShardexEditor() override;

    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    SizeLimits getEditorSizeLimits() override { return { 300, 150, 4000, 2000 }; }
    /** Width over height: wider while the modulation area is hidden. */
    double getFixedAspectRatio() override { return showingModulations ? (double) shownAspectRatio : (double) hiddenAspectRatio; }

    /** Shows or hides the modulation area: the button's text, the window's proportions (its
        width stays) and the instance preference follow. */
    void setShowingModulations (bool show);
    bool isShowingModulations() const noexcept { return showingModulations; }

    /** Applies the dark or the light theme to this window and stores it for the instance. */
    void setTheme (bool dark);
    bool isThemeDark() const noexcept { return themeDark; }

    /** The theme of new instances, stored in the settings; this window keeps its own. */
    void setDefaultTheme (bool dark);
    bool isDefaultThemeDark() const noexcept { return defaultThemeDark; }

    /** Fills the header and footer bars with the colour; their texts and icons take colours
        that read well on it. */
    void setAccentColour (juce::Colour);

    /** The host's index of the parameter of the control the component belongs to, or -1. */
    int getControlParameterIndex (juce::Component&) override;

    void setHiResDrawing (bool shouldDrawHiRes) override;

    /** The framework's texts, then the show/hide button's, the theme switch's tooltip and the
        preferences tab's name; the button is made as wide as its new text. */
    void retranslate() override;

    void resized() override;
    /** Where the central panel goes in an editor of that size: between the header and footer
        bars, which are 10 % and 5.5 % of the height while the modulation area shows. */
    static juce::Rectangle<int> getMainArea (int width, int height, bool showingModulations);

    void colourChanged() override;
    void lookAndFeelChanged() override;

    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

    ShardexProcessor& getProcessor() noexcept { return shardexProcessor; }
    ShardexLookAndFeel& getProductLookAndFeel() noexcept { return productLookAndFeel; }
    ShardexTransparentButtonLookAndFeel& getTransparentButtonLookAndFeel() noexcept { return transparentButtonLookAndFeel; }
    ShardexMainComponent& getMainPanel() noexcept { return *mainPanel; }
    juce::TextButton& getShowModulationsButton() noexcept { return showModulationsButton; }
    juce::Button& getThemeSwitch() noexcept { return *themeSwitch; }
    juce::Component& getAboutBox() noexcept { return *aboutBox; }

    static constexpr ShardexWindowSizeFactors windowSizeFactors {};

    static constexpr float shownAspectRatio = 1.9f, hiddenAspectRatio = 2.6346807f;
    /** How much taller the bars are, relative to the window, while the modulation area is
        hidden: as high as in a window of the same width that shows it. */
    static constexpr float hiddenBarsScale = 1.386674165725708f;
    static constexpr int defaultWidth = 1100;

    static constexpr const char* themeKey = "theme";
    static constexpr const char* showingModulationsKey = "showingModulations";
    static constexpr const char* defaultThemeKey = "defaultTheme";
    static constexpr const char* showModulationsText = "Show Modulations";
    static constexpr const char* hideModulationsText = "Hide Modulations";

private:
    juce::String readInstancePreference (const char* key, const juce::String& defaultValue);
    void writeInstancePreference (const char* key, const juce::String& value);
    void createThemeSwitch();
    void setFirstSize();
    void applyThemeColoursToBars();
    /** The theme's colours into the looks, the bars' accent, the switch and the preference,
        without telling the component tree (setTheme does). */
    void applyThemeToLooks (bool dark);
    void showThemeOnPreferencesPage();
    void placeShowModulationsButton (juce::Rectangle<int> mainArea, int footerHeight);
    void showModulationsButtonText();
    void addPreferencesPage();
    void handWindowSizeFactorsToHolder();

    // Destroyed in reverse; the editor's own looks are a base (ShardexEditorLooks) and outlive all.
    ProductDefaultLookAndFeel sharedLookAndFeel;
    ShardexProcessor& shardexProcessor;
    std::unique_ptr<juce::Component> aboutBox;
    corvel::PreferencesStateManager& instancePrefs;
    std::unique_ptr<ShardexMainComponent> mainPanel;
    juce::TextButton showModulationsButton;
    bool showingModulations = false;
    bool defaultThemeDark = true;
    bool themeDark = false;
    std::unique_ptr<corvel::AnimatedDrawableButton> themeSwitch;
    // The page belongs to the about-and-preferences window, which the framework part owns.
    juce::Component::SafePointer<ShardexPrefsComp> preferencesPage;
    juce::SharedResourcePointer<corvel::DragHandCursor> dragHandCursor;
};
