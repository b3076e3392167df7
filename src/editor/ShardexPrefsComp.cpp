#include "editor/ShardexPrefsComp.h"
#include "controls/PlatformUi.h"
#include "editor/PluginEditor.h"
#include "engine/ShardexProcessor.h"

namespace
{
const juce::Colour noteGrey { 0xff555555 }, tabGrey { 0xffd3d3d3 }, messageRed { 0xffa01818 };

/** Each language's name and its note, both written in that language. */
struct LanguageText
{
    const char* code;
    const char* name;
    const char* note;
};

const LanguageText languageTexts[] = {
    { "en", "English", "The language will change when Shardex is restarted" },
    { "es", "Espa\xc3\xb1ol", "El idioma cambiar\xc3\xa1 cuando se reinicie Shardex" },
    { "fr", "Fran\xc3\xa7" "ais", "La langue sera mise \xc3\xa0 jour \xc3\xa0 la prochaine ouverture de Shardex" },
    { "pt", "Portugu\xc3\xaas (br)", "O idioma ser\xc3\xa1 alterado quando Shardex for reiniciado" },
};

const LanguageText* findLanguage (const juce::String& code)
{
    for (auto& text : languageTexts)
        if (code == text.code)
            return &text;

    return nullptr;
}

float fontHeightFor (int height)
{
    const int h = (int) (0.9f * (float) height);
    return h < 1 ? 0.1f : (float) juce::jmin (h, 10000);
}

enum ThemeItem
{
    darkItem = 1,
    lightItem = 2
};

void addThemeItems (juce::ComboBox& box)
{
    box.addItem (TRANS ("Dark"), darkItem);
    box.addItem (TRANS ("Light"), lightItem);
}
}

//==============================================================================
ShardexPrefsComp::SettingComp::SettingComp (const juce::String& text, juce::Component& c) : control (&c)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (label);
    addAndMakeVisible (c);
}

void ShardexPrefsComp::SettingComp::resized()
{
    const int w = getWidth(), h = getHeight();
    const int controlPart = juce::jmin ((int) (0.6f * (float) w), w);
    label.setBounds (0, 0, w - controlPart, h);
    control->setBounds (w - controlPart, 0, juce::jmin ((int) ((float) controlPart * controlProportion), controlPart), h);
    label.setFont (label.getFont().withHeight (fontHeightFor (h)));
}

//==============================================================================
juce::String ShardexPrefsComp::getLanguageName (const juce::String& code)
{
    const auto* text = findLanguage (code);
    return text != nullptr ? juce::String::fromUTF8 (text->name) : code;
}

juce::String ShardexPrefsComp::getLanguageNote (const juce::String& code)
{
    const auto* text = findLanguage (code);
    return text != nullptr ? juce::String::fromUTF8 (text->note) : juce::String();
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

    for (auto& code : corvel::LocalisedStringsManager::getKnownLanguages())
        names.add (getLanguageName (code) + "\n" + code);

    names.sortNatural();

    for (int i = 0; i < names.size(); ++i)
    {
        languageBox.addItem (names[i].upToFirstOccurrenceOf ("\n", false, false), i + 1);
        languageCodes.add (names[i].fromFirstOccurrenceOf ("\n", false, false));
    }

    languageBox.addListener (this);
    languageRow = std::make_unique<SettingComp> (TRANS ("%label%:").replace ("%label%", TRANS ("Language")), languageBox);
    addAndMakeVisible (*languageRow);

    languageNote.setJustificationType (juce::Justification::centredBottom);
    languageNote.setColour (juce::Label::textColourId, noteGrey);
    addChildComponent (languageNote);
    languageBox.setSelectedId (languageCodes.indexOf (processor.getLocalisation().getCurrentLanguage()) + 1,
                               juce::dontSendNotification);

    addThemeItems (defaultThemeBox);
    defaultThemeBox.addListener (this);
    defaultThemeRow = std::make_unique<SettingComp> (TRANS ("%label%:").replace ("%label%", TRANS ("Default theme")), defaultThemeBox);
    addAndMakeVisible (*defaultThemeRow);

    addThemeItems (currentThemeBox);
    currentThemeBox.addListener (this);
    currentThemeRow = std::make_unique<SettingComp> (TRANS ("%label%:").replace ("%label%", TRANS ("Current theme")), currentThemeBox);
    addAndMakeVisible (*currentThemeRow);

    defaultThemeBox.setSelectedId (themes.defaultDark ? darkItem : lightItem, juce::dontSendNotification);
    currentThemeBox.setSelectedId (themes.currentDark ? darkItem : lightItem, juce::dontSendNotification);

    openWavesFolderButton = std::make_unique<juce::TextButton> (TRANS ("Open wavetables folder") + "...");
    addAndMakeVisible (*openWavesFolderButton);
    openWavesFolderButton->addListener (this);

    folderMessage.setText (TRANS ("The wavetables folder could not be created"), juce::dontSendNotification);
    folderMessage.setJustificationType (juce::Justification::centred);
    folderMessage.setColour (juce::Label::textColourId, messageRed);
    addChildComponent (folderMessage);

    checkVersionToggle = std::make_unique<corvel::AnimatedToggleButton> (" " + TRANS ("Automatically check for new versions"));
    addAndMakeVisible (*checkVersionToggle);
    checkVersionToggle->setToggleState (editor.shouldCheckVersionOnStartup(), juce::dontSendNotification);
    checkVersionToggle->addListener (this);
    checkVersionToggle->animator.attachTo (checkVersionToggle.get(), 120, true);
}

ShardexPrefsComp::~ShardexPrefsComp()
{
    checkVersionToggle->removeListener (this);
    openWavesFolderButton->removeListener (this);
    currentThemeBox.removeListener (this);
    defaultThemeBox.removeListener (this);
    languageBox.removeListener (this);
}

void ShardexPrefsComp::showCurrentTheme (bool dark)
{
    currentThemeBox.setSelectedId (dark ? darkItem : lightItem, juce::dontSendNotification);
}

void ShardexPrefsComp::addAsTab (std::unique_ptr<ShardexPrefsComp> page, juce::TabbedComponent& tabs)
{
    page->setLookAndFeel (&tabs.getLookAndFeel());
    tabs.addTab (getTabTitle(), tabGrey, page.release(), true);

    auto& bar = tabs.getTabbedButtonBar();

    for (int i = 0; i < bar.getNumTabs(); ++i)
        bar.getTabButton (i)->setTriggeredOnMouseDown (true);
}

//==============================================================================
void ShardexPrefsComp::resized()
{
    const int r = juce::roundToInt (0.08f * (float) getHeight());
    const int q = r / 4, h2 = r / 2;
    const int w = juce::jmax (getWidth() - 2 * q, 0);
    int y = q, rest = juce::jmax (getHeight() - 2 * q, 0);

    // Each step takes its height from the top of what remains.
    auto take = [&] (int height)
    {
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

    take (h2);
    place (*languageRow, q, w, take (r));
    place (languageNote, q, w, take (r));
    languageNote.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, 0.7f * (float) r)));
    take (h2);
    place (*defaultThemeRow, q, w, take (r));
    take (q);
    place (*currentThemeRow, q, w, take (r));
    take (2 * h2);

    const int buttonInset = (int) (0.13f * (float) w);
    place (*openWavesFolderButton, q + buttonInset, juce::jmax (juce::jmax (w - buttonInset, 0) - (int) (0.16f * (float) w), 0),
           take (r));

    // The folder's message, when there is one, fills the gap under its button.
    place (folderMessage, q, w, take (2 * h2));
    folderMessage.setFont (languageNote.getFont());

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
        const bool missing = ! revealWavesFolder (processor);
        folderMessage.setVisible (missing);
    }
}

void ShardexPrefsComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &languageBox)
    {
        const auto code = languageCodes[languageBox.getSelectedId() - 1];

        if (code.isEmpty() || ! processor.getLocalisation().setLanguage (code))
            return;

        const auto note = getLanguageNote (code);

        if (note.isNotEmpty())
        {
            languageNote.setText (note, juce::dontSendNotification);
            languageNote.setVisible (true);
            resized();
        }
    }
    else if (box == &defaultThemeBox)
    {
        const bool dark = defaultThemeBox.getSelectedId() == darkItem;
        processor.getSettings().getFile().setValue (defaultThemeKey, dark ? "0" : "1");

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
    const auto folder = ShardexProcessor::getWavesFolder (presets != nullptr ? &presets->getRoots() : nullptr);

    if (! folder.isDirectory())
        return false;

    corvel::platform::openFolder (folder);
    return true;
}
