#pragma once

#include "controls/ExtendedComboBox.h"
#include "controls/Retranslatable.h"
#include "lookandfeel/AnimatedToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ShardexProcessor;

namespace corvel
{
class PluginEditor;
}

/**
    The product's preferences page, the first tab of the about-and-preferences window. One
    setting per line: the interface language (every open editor of the process shows it at
    once, this page too), the default theme of new instances, the theme of this instance, a
    button that shows the wavetable folder in the file manager, and the automatic check for
    new versions.

    The page asks its editor for the themes through Themes: it writes the settings' default
    theme itself and leaves this instance's theme to the editor, which shows its theme in the
    "Current theme" box whenever it changes (the footer's switch too). Message thread only.
*/
class ShardexPrefsComp : public juce::Component,
                         public corvel::Retranslatable,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener
{
public:
    /** What the page knows of the editor's themes. */
    struct Themes
    {
        bool defaultDark = true;  // the settings' theme for new instances
        bool currentDark = true;  // this editor's theme
        /** Applies and stores this instance's theme (the editor's own theme switch). */
        std::function<void (bool dark)> setCurrentTheme;
        /** Told after the page wrote a new default theme into the settings. */
        std::function<void (bool dark)> defaultThemeChanged;
    };

    /** One line: a text on the left, right-aligned, and a control on the right, which the
        page owns. */
    class SettingComp : public juce::Component
    {
    public:
        explicit SettingComp (juce::Component& control);

        void resized() override;

        juce::Label& getLabel() noexcept { return label; }

    private:
        juce::Label label;
        juce::Component* control;
        const float controlProportion = 0.6f;
    };

    ShardexPrefsComp (ShardexProcessor&, corvel::PluginEditor&, Themes);
    ~ShardexPrefsComp() override;

    /** Every text, and the language chosen in the process. */
    void retranslate() override;
    void resized() override;

    /** The page as the first tab of the about-and-preferences panel: with the panel's look,
        a light grey tab that the panel deletes, and tab buttons that fire on mouse-down. */
    static void addAsTab (std::unique_ptr<ShardexPrefsComp> page, juce::TabbedComponent& tabs);
    static juce::String getTabTitle();

    /** Shows the folder the plug-in scans for wavetables in the file manager, creating it
        when it is missing. False, and nothing launched, when there is no such folder. */
    static bool revealWavesFolder (ShardexProcessor&);

    /** The name a language is listed under, in its own language. */
    static juce::String getLanguageName (const juce::String& code);

    static constexpr const char* defaultThemeKey = "defaultTheme";

    /** Selects the window's theme in the "Current theme" box, telling nobody. */
    void showCurrentTheme (bool dark);

    corvel::ExtendedComboBox& getLanguageBox() noexcept { return languageBox; }
    corvel::ExtendedComboBox& getDefaultThemeBox() noexcept { return defaultThemeBox; }
    corvel::ExtendedComboBox& getCurrentThemeBox() noexcept { return currentThemeBox; }
    juce::TextButton& getOpenWavesFolderButton() noexcept { return *openWavesFolderButton; }
    juce::ToggleButton& getCheckVersionToggle() noexcept { return *checkVersionToggle; }
    juce::Label& getFolderMessageLabel() noexcept { return folderMessage; }
    SettingComp& getLanguageRow() noexcept { return *languageRow; }
    SettingComp& getDefaultThemeRow() noexcept { return *defaultThemeRow; }
    SettingComp& getCurrentThemeRow() noexcept { return *currentThemeRow; }

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    ShardexProcessor& processor;
    corvel::PluginEditor& editor;
    Themes themes;
    juce::StringArray languageCodes;  // in the order of the language box's items
    corvel::ExtendedComboBox languageBox;
    std::unique_ptr<SettingComp> languageRow;
    corvel::ExtendedComboBox defaultThemeBox;
    std::unique_ptr<SettingComp> defaultThemeRow;
    corvel::ExtendedComboBox currentThemeBox;
    std::unique_ptr<SettingComp> currentThemeRow;
    std::unique_ptr<juce::TextButton> openWavesFolderButton;
    std::unique_ptr<corvel::AnimatedToggleButton> checkVersionToggle;
    juce::Label folderMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexPrefsComp)
};
