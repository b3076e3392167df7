/*
 * Builds the preferences page, with one SettingComp row per setting that pairs a right-aligned
 * label with a control the page owns; the boxes and buttons report back to the page as their
 * listener. The constructor fills the language box from the known languages, sorted by their
 * listed names, and keeps the codes in languageCodes, where index i belongs to item id i + 1. It
 * then calls retranslate, which sets every text and selects the process's language, and only
 * afterwards selects the theme boxes, whose item texts retranslate has set. Choices go out through
 * comboBoxChanged and buttonClicked: the language to the processor's localisation, the default
 * theme to the settings file and the Themes callback, the current theme to its callback, and the
 * version toggle to the editor.
 */
#include "editor/ShardexPrefsComp.h"
#include "controls/PlatformUi.h"
#include "editor/PluginEditor.h"
#include "engine/ShardexProcessor.h"

namespace
{
// tabGrey colours the page's tab in addAsTab; messageRed is the text colour of the folder message.
const juce::Colour tabGrey { 0xffd3d3d3 }, messageRed { 0xffa01818 };

/** Each language's name, written in that language. */
struct LanguageText
{
    const char* code;
    const char* name;
};

// The names are UTF-8 byte sequences, which getLanguageName turns into strings with fromUTF8; a
// code missing from this table is listed under the code itself.
const LanguageText languageTexts[] = {
    { "en", "English" },
    { "es", "Espa\xc3\xb1ol" },
    { "fr", "Fran\xc3\xa7" "ais" },
    { "pt", "Portugu\xc3\xaas (br)" },
};

// Linear search by exact code; returns nullptr for an unknown code.
const LanguageText* findLanguage (const juce::String& code)
{
    for (auto& text : languageTexts)
        if (code == text.code)
            return &text;

    return nullptr;
}

// Label font height is 90% of the row height, truncated, then kept between 0.1 and 10000. For
// example, height 20 gives 18, and height 1 gives 0, which becomes 0.1.
float fontHeightFor (int height)
{
    const int h = (int) (0.9f * (float) height);
    return h < 1 ? 0.1f : (float) juce::jmin (h, 10000);
}

// The ids start at 1 because a JUCE combo box uses id 0 for "nothing selected".
enum ThemeItem
{
    darkItem = 1,
    lightItem = 2
};

// Called from retranslate, so the item names follow the current language.
juce::StringArray themeItems()
{
    // In the order of the items' ids.
    return { TRANS ("Dark"), TRANS ("Light") };
}
}

//==============================================================================
ShardexPrefsComp::SettingComp::SettingComp (juce::Component& c) : control (&c)
{
    label.setJustificationType (juce::Justification::centredRight);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (label);
    // The row only points at the control. The header declares each box before its row, so the row
    // is destroyed first and its pointer never outlives the box.
    addAndMakeVisible (c);
}

void ShardexPrefsComp::SettingComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // The control part is 60% of the width and the label gets the rest; the control then fills
    // controlProportion of its part. With w = 500: the label covers 0 to 200 and the control
    // starts at 200 with width 180.
    const int controlPart = juce::jmin ((int) (0.6f * (float) w), w);
    label.setBounds (0, 0, w - controlPart, h);
    control->setBounds (w - controlPart, 0, juce::jmin ((int) ((float) controlPart * controlProportion), controlPart), h);
    label.setFont (label.getFont().withHeight (fontHeightFor (h)));
}

//==============================================================================
juce::String ShardexPrefsComp::getLanguageName (const juce::String& code)
{
    // An unknown code is shown as the code itself.
    const auto* text = findLanguage (code);
    return text != nullptr ? juce::String::fromUTF8 (text->name) : code;
}

juce::String ShardexPrefsComp::getTabTitle()
{
    return TRANS ("Preferences");
}

ShardexPrefsComp::ShardexPrefsComp (ShardexProcessor& p, corvel::PluginEditor& e, Themes t)
    : processor (p), editor (e), themes (std::move (t))
{
    // The languages with texts, listed by their own names.
    juce::StringArray names;

    // Each entry is "name\ncode", so sorting by name keeps each code with its name; the loop below
    // splits them again at the newline.
    for (auto& code : corvel::LocalisedStringsManager::getKnownLanguages())
        names.add (getLanguageName (code) + "\n" + code);

    // After sorting, item id i + 1 and languageCodes[i] describe the same language, which
    // comboBoxChanged relies on.
    names.sortNatural();

    for (int i = 0; i < names.size(); ++i)
    {
        languageBox.addItem (names[i].upToFirstOccurrenceOf ("\n", false, false), i + 1);
        languageCodes.add (names[i].fromFirstOccurrenceOf ("\n", false, false));
    }

    languageBox.addListener (this);
    languageRow = std::make_unique<SettingComp> (languageBox);
    addAndMakeVisible (*languageRow);

    defaultThemeBox.addListener (this);
    defaultThemeRow = std::make_unique<SettingComp> (defaultThemeBox);
    addAndMakeVisible (*defaultThemeRow);

    currentThemeBox.addListener (this);
    currentThemeRow = std::make_unique<SettingComp> (currentThemeBox);
    addAndMakeVisible (*currentThemeRow);

    openWavesFolderButton = std::make_unique<juce::TextButton>();
    addAndMakeVisible (*openWavesFolderButton);
    openWavesFolderButton->addListener (this);

    folderMessage.setJustificationType (juce::Justification::centred);
    folderMessage.setColour (juce::Label::textColourId, messageRed);
    addChildComponent (folderMessage);

    checkVersionToggle = std::make_unique<corvel::AnimatedToggleButton>();
    addAndMakeVisible (*checkVersionToggle);
    // Set without notification, so building the page does not call setCheckVersionOnStartup.
    checkVersionToggle->setToggleState (editor.shouldCheckVersionOnStartup(), juce::dontSendNotification);
    checkVersionToggle->addListener (this);
    checkVersionToggle->animator.attachTo (checkVersionToggle.get(), 120, true);

    retranslate();
    // dontSendNotification keeps construction from writing the settings or calling the Themes
    // callbacks.
    defaultThemeBox.setSelectedId (themes.defaultDark ? darkItem : lightItem, juce::dontSendNotification);
    currentThemeBox.setSelectedId (themes.currentDark ? darkItem : lightItem, juce::dontSendNotification);
}

void ShardexPrefsComp::retranslate()
{
    // The "%label%:" pattern is translated too, so each language can place its own punctuation. If
    // the process's current language is not in languageCodes, indexOf gives -1, the id becomes 0
    // and the language box shows no selection.
    const auto label = TRANS ("%label%:");
    auto settingText = [&label] (const juce::String& name) { return label.replace ("%label%", name); };
    languageRow->getLabel().setText (settingText (TRANS ("Language")), juce::dontSendNotification);
    defaultThemeRow->getLabel().setText (settingText (TRANS ("Default theme")), juce::dontSendNotification);
    currentThemeRow->getLabel().setText (settingText (TRANS ("Current theme")), juce::dontSendNotification);
    const auto themeNames = themeItems();
    defaultThemeBox.setItemTexts (themeNames);
    currentThemeBox.setItemTexts (themeNames);
    openWavesFolderButton->setButtonText (TRANS ("Open wavetables folder") + "...");
    folderMessage.setText (TRANS ("The wavetables folder could not be created"), juce::dontSendNotification);
    checkVersionToggle->setButtonText (" " + TRANS ("Automatically check for new versions"));

    // The language is the process's: another instance may have chosen it.
    languageBox.setSelectedId (languageCodes.indexOf (corvel::LocalisedStringsManager::getCurrentLanguage()) + 1,
                               juce::dontSendNotification);
}

ShardexPrefsComp::~ShardexPrefsComp()
{
    // Listeners are removed in the reverse order of registration.
    checkVersionToggle->removeListener (this);
    openWavesFolderButton->removeListener (this);
    currentThemeBox.removeListener (this);
    defaultThemeBox.removeListener (this);
    languageBox.removeListener (this);
}

void ShardexPrefsComp::showCurrentTheme (bool dark)
{
    // No notification, so showing the editor's theme does not loop back through setCurrentTheme.
    currentThemeBox.setSelectedId (dark ? darkItem : lightItem, juce::dontSendNotification);
}

void ShardexPrefsComp::addAsTab (std::unique_ptr<ShardexPrefsComp> page, juce::TabbedComponent& tabs)
{
    // The page is drawn with the tab panel's look rather than the look it would inherit.
    page->setLookAndFeel (&tabs.getLookAndFeel());
    // release hands ownership to the tabbed component, which deletes the page (the true argument).
    tabs.addTab (getTabTitle(), tabGrey, page.release(), true);

    auto& bar = tabs.getTabbedButtonBar();

    // Every tab of the bar is changed, not only this page's tab.
    for (int i = 0; i < bar.getNumTabs(); ++i)
        bar.getTabButton (i)->setTriggeredOnMouseDown (true);
}

//==============================================================================
void ShardexPrefsComp::resized()
{
    // r, 8% of the height, is the unit of the whole layout: q is a quarter of it and h2 a half. A
    // height of 400 gives r = 32, q = 8 and h2 = 16.
    const int r = juce::roundToInt (0.08f * (float) getHeight());
    const int q = r / 4, h2 = r / 2;
    const int w = juce::jmax (getWidth() - 2 * q, 0);
    int y = q, rest = juce::jmax (getHeight() - 2 * q, 0);

    // Each step takes its height from the top of what remains.
    auto take = [&] (int height)
    {
        // The take is clamped to what remains, so in a short page the lower rows get zero height
        // instead of running past the bottom.
        const int taken = juce::jmin (height, rest);
        const int top = y;
        y += taken;
        rest -= taken;
        return juce::Range<int> (top, top + taken);
    };

    auto place = [] (juce::Component& c, int x, int width, juce::Range<int> rows)
    {
        c.setBounds (x, rows.getStart(), width, rows.getLength());
    };

    // The steps add up to about 9.25r below a top margin of q. With height 400 that is 296 + 8 =
    // 304 px, so the rest stays empty.
    take (h2);
    place (*languageRow, q, w, take (r));
    // The language stands apart from the themes.
    take (r + h2);
    place (*defaultThemeRow, q, w, take (r));
    take (q);
    place (*currentThemeRow, q, w, take (r));
    take (2 * h2);

    // The button is inset by 13% of the width on the left and shortened by a further 16%. With w =
    // 500: x = q + 65 and width 500 − 65 − 80 = 355.
    const int buttonInset = (int) (0.13f * (float) w);
    place (*openWavesFolderButton, q + buttonInset, juce::jmax (juce::jmax (w - buttonInset, 0) - (int) (0.16f * (float) w), 0),
           take (r));

    // The folder's message, when there is one, fills the gap under its button.
    place (folderMessage, q, w, take (2 * h2));
    // Font at 70% of r, clamped to the range the Font accepts here.
    folderMessage.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, 0.7f * (float) r)));

    const int toggleInset = (int) (0.1f * (float) w);
    place (*checkVersionToggle, q + toggleInset, juce::jmax (w - toggleInset, 0), take (r));
}

//==============================================================================
void ShardexPrefsComp::buttonClicked (juce::Button* button)
{
    if (button == checkVersionToggle.get())
    {
        editor.setCheckVersionOnStartup (checkVersionToggle->getToggleState());
    }
    else if (button == openWavesFolderButton.get())
    {
        // The message shows only while the folder is missing, and a later success hides it again.
        const bool missing = ! revealWavesFolder (processor);
        folderMessage.setVisible (missing);
    }
}

void ShardexPrefsComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &languageBox)
    {
        // With no selection the id is 0, the index is -1 and StringArray returns an empty string,
        // which the next check rejects.
        const auto code = languageCodes[languageBox.getSelectedId() - 1];

        // The open editors follow on their next tick; this one at once.
        if (code.isNotEmpty() && processor.getLocalisation().setLanguage (code))
            editor.getLanguageWatch().update();
    }
    else if (box == &defaultThemeBox)
    {
        const bool dark = defaultThemeBox.getSelectedId() == darkItem;
        // The settings file stores "0" for dark and "1" for light under defaultThemeKey.
        processor.getSettings().getFile().setValue (defaultThemeKey, dark ? "0" : "1");

        // Both Themes callbacks are optional; an empty std::function is skipped.
        if (themes.defaultThemeChanged)
            themes.defaultThemeChanged (dark);
    }
    else if (box == &currentThemeBox)
    {
        if (themes.setCurrentTheme)
            themes.setCurrentTheme (currentThemeBox.getSelectedId() == darkItem);
    }
}

bool ShardexPrefsComp::revealWavesFolder (ShardexProcessor& processor)
{
    // Made again when it went missing; a folder that cannot be made is never handed on.
    auto* presets = processor.getPresetManager();
    // Without a preset manager, getWavesFolder is given null roots.
    const auto folder = ShardexProcessor::getWavesFolder (presets != nullptr ? &presets->getRoots() : nullptr);

    // Only an existing directory is opened; otherwise the caller gets false and shows
    // folderMessage.
    if (! folder.isDirectory())
        return false;

    corvel::platform::openFolder (folder);
    return true;
}
