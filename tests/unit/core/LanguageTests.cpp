/*
 * Tests the plug-in's localisation in two halves. The first half checks how locale names become
 * language tags and which environment variable decides. It also checks how a first start or a
 * saved choice picks the language, how lookups put product texts before framework texts, and that
 * instances in one language reuse the process's installed table. The second half checks the texts
 * as a whole. Every shown text comes from the fixed list, the parameters' name shapes and the
 * destinations' steps. Each must be in all four languages with the English markup, must read in
 * the language unless it is only names or a listed same word, and every literal the sources
 * translate must be in the list.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/NumberedTextTranslation.h"
#include "core/platform/Platform.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/DestinationNameTranslation.h"
#include "panels/ModuleColours.h"

#include <gtest/gtest.h>

#include <regex>

using namespace shardex::test;

namespace
{
// Reads the language straight from the settings file the test folders point at, so it shows what
// an instance persisted rather than what one holds in memory.
juce::String savedLanguage (const ScopedTestFolders& folders)
{
    juce::PropertiesFile::Options o;
    // doNotSave keeps this reader from ever writing the file back, so reading cannot change what
    // is checked.
    o.doNotSave = true;
    return juce::PropertiesFile (folders.settingsFile(), o).getValue ("language");
}
}

TEST (Language, LocaleNamesBecomeLanguageTags)
{
    struct Case { const char* locale; const char* tag; };
    // The cases expect the encoding after '.' and the modifier after '@' to be dropped and '_' to
    // become '-', so "de_DE.UTF-8@euro" gives "de-DE". "C", "POSIX" and the empty name give no tag
    // at all.
    for (auto c : { Case { "fr_CA.UTF-8", "fr-CA" }, Case { "pt_BR", "pt-BR" }, Case { "de_DE.UTF-8@euro", "de-DE" },
                    Case { "C", "" }, Case { "POSIX", "" }, Case { "es", "es" }, Case { "", "" } })
        EXPECT_EQ (corvel::platform::localeNameToLanguageTag (c.locale), c.tag) << c.locale;
}

TEST (Language, EnvironmentOrderIsLanguageThenLcAllThenLcMessagesThenLang)
{
    ScopedTestFolders folders;
    // The variables are set in rising priority, so each later one should take over from the
    // earlier ones.
    ScopedEnv lang ("LANG", "es_ES.UTF-8");
    ScopedEnv messages ("LC_MESSAGES", "pt_BR.UTF-8");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "pt-BR");

    // LC_ALL outranks LC_MESSAGES, but "C" gives no tag, so it is passed over and "pt-BR" stays
    // first.
    ScopedEnv all ("LC_ALL", "C");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "pt-BR");

    // LANGUAGE holds a colon-separated list; its first entry, "fr_CA", becomes the first preferred
    // language.
    ScopedEnv language ("LANGUAGE", "fr_CA:en");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "fr-CA");
}

TEST (Language, FirstStartFollowsTheEnvironmentAndSavesTheChoice)
{
    struct Case { const char* lang; const char* expected; };

    // Only the language part of the tag decides, so "pt_PT" and "pt_BR" both give "pt". "de_DE"
    // has no built-in texts and "C" gives no tag, so both fall back to "en".
    for (auto c : { Case { "fr_CA.UTF-8", "fr" }, Case { "pt_BR.UTF-8", "pt" }, Case { "pt_PT.UTF-8", "pt" },
                    Case { "es_MX.UTF-8", "es" }, Case { "de_DE.UTF-8", "en" }, Case { "C", "en" } })
    {
        // Fresh folders for each case, so no case starts from a choice an earlier case saved.
        ScopedTestFolders folders;
        ScopedEnv lang ("LANG", c.lang);
        {
            // The processor lives only in this scope, so the file is read after it is destroyed
            // and the choice must already be on disk by then.
            auto p = corvel::createPluginInstance<ProductProcessor>();
            EXPECT_EQ (p->getLocalisation().getCurrentLanguage(), c.expected) << c.lang;
        }
        EXPECT_EQ (savedLanguage (folders), c.expected) << c.lang;
    }
}

TEST (Language, SavedChoiceWinsAndAnUnknownOneFallsBackToTheEnvironment)
{
    ScopedTestFolders folders;
    ScopedEnv lang ("LANG", "es_ES.UTF-8");
    // Makes the folder the settings file lives in before the file is written by hand.
    folders.settingsFile().getParentDirectory().createDirectory();

    // A saved "fr" wins over LANG, which asks for Spanish.
    folders.settingsFile().replaceWithText (R"(<PROPERTIES><VALUE name="language" val="fr"/></PROPERTIES>)");
    EXPECT_EQ (corvel::createPluginInstance<ProductProcessor>()->getLocalisation().getCurrentLanguage(), "fr");

    // "de" is not a built-in language, so the saved value is ignored and the environment's "es" is
    // used. It is then written over the bad value, as the next check reads from the file.
    folders.settingsFile().replaceWithText (R"(<PROPERTIES><VALUE name="language" val="de"/></PROPERTIES>)");
    EXPECT_EQ (corvel::createPluginInstance<ProductProcessor>()->getLocalisation().getCurrentLanguage(), "es");
    EXPECT_EQ (savedLanguage (folders), "es");
}

TEST (Language, SetLanguageRefusesUnknownCodes)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();
    auto& l10n = p->getLocalisation();

    // Codes must match a built-in language exactly: "de" is unknown and "FR" differs only by case,
    // yet both are refused.
    EXPECT_TRUE (l10n.setLanguage ("fr"));
    EXPECT_FALSE (l10n.setLanguage ("de"));
    EXPECT_FALSE (l10n.setLanguage ("FR"));
    // A refused call leaves both the current language and the saved setting at the last accepted
    // code.
    EXPECT_EQ (l10n.getCurrentLanguage(), "fr");
    EXPECT_EQ (p->getSettings()->getValue ("language"), "fr");
}

TEST (Language, TranslationsUseProductTextOverFrameworkAndCaseFallback)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();
    auto& l10n = p->getLocalisation();

    // TRANS reads the table that setLanguage installs, so the English table can rewrite source
    // texts as well.
    ASSERT_TRUE (l10n.setLanguage ("en"));
    // "Delete Preset" shows as "Delete": the English table shortens some framework texts.
    EXPECT_EQ (TRANS ("Delete Preset"), "Delete");
    EXPECT_EQ (TRANS ("Display sync delay times as:"), "Synced times:");
    // The trailing blanks are part of the shown text and must come through unchanged.
    EXPECT_EQ (TRANS ("Copy to clipboard"), "Copy to clipboard      ");
    // A key with a line break may map to a one-line text.
    EXPECT_EQ (TRANS ("Please select an existing one if any, or create\na new one with the \"new bank\" button."),
               "Please select an existing one if any, or create a new one with the \"new bank\" button.");
    EXPECT_EQ (TRANS ("Freq Processor enabled"), "Activate/bypass the Freq Processor");
    EXPECT_EQ (TRANS ("Switch between 'Freq Shift' and 'Ring Modulation' modes"),
               "Switch between **Freq Shift** and **Ring Modulation** modes");
    // A text with no entry comes back as it was passed.
    EXPECT_EQ (TRANS ("A text nobody translated"), "A text nobody translated");

    ASSERT_TRUE (l10n.setLanguage ("fr"));
    EXPECT_EQ (TRANS ("Yes"), "Oui");
    // Framework keys match whatever their case, so the upper-case key still finds the lower-case
    // French text.
    EXPECT_EQ (TRANS ("PROCEED TO DOWNLOAD PAGE"), juce::String::fromUTF8 ("aller \u00e0 la page de t\u00e9l\u00e9chargement"))
        << "framework keys are found without regard to case";
    EXPECT_EQ (TRANS ("Bitcrusher enabled"), "Activer/contourner le Bitcrusher");
    // Product keys match exactly, so the upper-cased key finds nothing and comes back unchanged.
    EXPECT_EQ (TRANS ("BITCRUSHER ENABLED"), "BITCRUSHER ENABLED") << "product keys are exact";
    EXPECT_EQ (TRANS ("Wavetable used by the morph control"), juce::String::fromUTF8 ("Table d'ondes utilis\u00e9e par le r\u00e9glage 'forme'"));

    ASSERT_TRUE (l10n.setLanguage ("es"));
    EXPECT_EQ (TRANS ("Freq Processor disabled"), "Activar/omitir el Freq Processor");
    ASSERT_TRUE (l10n.setLanguage ("pt"));
    EXPECT_EQ (TRANS ("Gains of the partials"), "Ganhos dos parciais");
}

// The table is the process's: an instance made after another in the same language builds none
// and translates with the product's texts; a manager of another kind installs its own.
TEST (Language, InstancesInOneLanguageShareTheProcessTable)
{
    ScopedTestFolders folders;
    auto first = corvel::createPluginInstance<ProductProcessor>();
    ASSERT_TRUE (first->getLocalisation().setLanguage ("fr"));
    // Counts the tables installed so far, after the first instance installed French.
    const auto tables = corvel::LocalisedStringsManager::getInstalledTableCount();
    const juce::String productText ("Bitcrusher enabled"), french ("Activer/contourner le Bitcrusher");

    auto second = corvel::createPluginInstance<ProductProcessor>();
    // The second instance starts in French without being told, following the first one's choice.
    EXPECT_EQ (second->getLocalisation().getCurrentLanguage(), "fr");
    EXPECT_TRUE (second->getLocalisation().setLanguage ("fr"));
    // Setting the same language again installs nothing: the count stays where the first instance
    // left it.
    EXPECT_EQ (corvel::LocalisedStringsManager::getInstalledTableCount(), tables);
    EXPECT_EQ (TRANS (productText), french);

    // A manager made with nullptr carries only the framework's texts, and setting its language
    // replaces the process table.
    corvel::LocalisedStringsManager framework (nullptr);
    ASSERT_TRUE (framework.setLanguage ("fr"));
    EXPECT_EQ (TRANS (productText), productText) << "the framework's table has no product texts";
    const auto frameworkTables = corvel::LocalisedStringsManager::getInstalledTableCount();

    // The installed table is now the framework's, so the product manager must install its own
    // again: exactly one more.
    ASSERT_TRUE (second->getLocalisation().setLanguage ("fr"));
    EXPECT_EQ (corvel::LocalisedStringsManager::getInstalledTableCount(), frameworkTables + 1);
    EXPECT_EQ (TRANS (productText), french);
    // The table is the process's and outlives these instances, so it is left in English.
    second->getLocalisation().setLanguage ("en");
}

TEST (Language, BuiltInTextsHaveTheirHeaders)
{
    struct Case { const char* code; const char* language; };

    for (auto c : { Case { "en", "english" }, Case { "fr", "french" }, Case { "es", "spanish" }, Case { "pt", "portuguese (br)" } })
    {
        // The false argument makes key lookup case-sensitive. Each built-in text, product and
        // framework, must carry a language header with the name listed here.
        EXPECT_EQ (juce::LocalisedStrings (ShardexLocalisedStringsManager::getProductText (c.code), false).getLanguageName(), c.language);
        EXPECT_EQ (juce::LocalisedStrings (corvel::LocalisedStringsManager::getFrameworkText (c.code), false).getLanguageName(), c.language);
    }
}

namespace
{
// Every source text that the interface passes to the translation. A component that adds a
// text adds it here and to the four languages' texts.
const char* const interfaceTexts[] = {
    // framework
    "About", "about", "Yes", "yes", "No", "no", "OK", "ok", "Cancel", "cancel", "Presets", "presets", "Save", "save",
    "Delete Preset", "Checked parameters will not get changed when loading presets", "Copy to clipboard",
    "Please select an existing one if any, or create\na new one with the \"new bank\" button.",
    "Display sync delay times as:", "A new version is available", "proceed to download page", "close", "Close",
    "Automatically check for new versions", "Language", "language", "version", "Version", "Bank", "Preset Name", "%label%:",
    // header bar
    "Presets...", "Save as...", "Init", "Browse...", "Freezer...", "USER Presets:", "FACTORY Presets:", "DESIGNERS Presets:",
    "Paste from clipboard", "Switch between A/B states", "Copy the active state to the inactive one", "Randomize parameters",
    "Undo", "Redo",
    "Do you want to import your %plugin% presets", "Don't ask me again",
    "%count% of your %plugin% presets could not be imported. They are in %folder%", "and %count% more",
    // why a dropped or pasted preset was not loaded
    "The file is not there any more.", "It is not a regular file.", "It is a hidden file.", "It is too large to be a preset.",
    "It is not valid UTF-8 text.", "It is not a well-formed preset.", "It is not a preset of this plug-in.",
    "It holds nothing this plug-in reads.", "It is only part of a preset.", "A part of it is damaged.",
    "It names more than %count% different attributes.",
    "The clipboard is empty, or holds more than can be pasted.", "The clipboard holds more than can be pasted.",
    "The preset was not loaded", "Its name is not valid UTF-8 text.", "Nothing was pasted",
    "Nothing was copied", "It is too large for the clipboard.",
    "Save Preset", "Presets Browser", "Save MIDI Preset", "MIDI Presets Browser", "Freeze Parameters",
    "Update preset with current settings",
    // parameter freezer
    "Save As Default", "Recall Default", "Clear all",
    // footer bar
    "MIDI...", "MIDI : ", "Stop Midi Learn", "Enable MIDI", "Disable MIDI", "Input", "All Channels", "Channel",
    "MIDI Learn...", "Update midi preset with current mapping",
    // effect panels
    "Adjust the drive level", "Crush : bit depth reduction", "Downsample : sample rate reduction",
    "Adjust the filter's cutoff frequency", "Adjust the filter's resonance", "Set the filter type to **low-pass**",
    "Set the filter type to **band-pass**", "Set the filter type to **high-pass**", "Set the filter type to **comb**",
    "Turn on the filter", "Bypass the filter", "Amount of dry signal in the output mix",
    "Amount of wet signal in the output mix", "Enable or disable the dry signal", "Enable or disable the wet signal",
    "**Drag** to reorder the FX modules", "B i t c r u s h", "F i l t e r", "I n p u t   F i l t e r",
    "O u t p u t   F i l t e r", "D r y", "W e t", "drive", "crush", "dwsp", "freq", "res", "Modulations",
    "Right channel frequency offset", "**Click** to open a menu", "settings", "Report Latency", "Always", "Never",
    "Only when %modulename% is active", "F r e q   S h i f t", "R i n g   M o d", "W a v e c r u s h", "inharm",
    "harmonics", "morph", "sync", "width",
    // presets table and preset information
    "Rename", "Set as default Preset", "Reveal in the finder", "Name", "Author", "Description",
    "The preset could not be deleted.", "The preset could not be renamed.",
    "This preset is no longer there: it was deleted or moved elsewhere.",
    // save-preset window and create-bank panel
    "new preset", "new bank", "replace", "A preset with this name already exists!", "Do you want to replace it?",
    "No presets bank selected!", "new bank name", "create bank", "The preset could not be saved.",
    "It is not a usable preset or bank name.", "The name is too long.", "A bank linked in from another folder is read only.",
    "The folder cannot be reached.",
    "The disk is full.", "The folder cannot be written.", "The presets folder is not a folder.",
    "It would be too large to load again.", "It would not load again: a text in it is too long.",
    "No preset of yours is in use to update: save the sound with Save as.",
    "Its file was changed or replaced by another program since: save the sound with Save as, under a new name.",
    // presets browser tabs
    "factory", "designers", "user", "recent",
    // product
    "Morph the incoming audio wavesets with the selected wavetable", "Squeeze the incoming audio wavesets",
    "Repeat the wavesets playing them at a faster rate", "Freq Processor enabled", "Freq Processor disabled",
    "Bitcrusher enabled", "Bitcrusher disabled", "Wavecrusher enabled", "Wavecrusher disabled",
    "Adjust the Ring Modulation Frequency", "Adjust the Freq shifter Frequency",
    "Inharmonicity - deviation of the frequencies of the overtones (from perfect multiples of the fundamental)",
    "Freq Processor Dry/Wet Control", "Bitcrusher Dry/Wet Control", "Wavecrusher Dry/Wet Control",
    "Gains of the harmonics", "Gains of the partials", "Switch between 'Freq Shift' and 'Ring Modulation' modes",
    "Wavetable used by the morph control", "Switch between Light/Dark UI theme",
    "Preferences", "Default theme", "Current theme", "Dark", "Light", "Show Modulations", "Hide Modulations",
    "Open wavetables folder",
    "The wavetables folder could not be created",
    // modulation connections
    "Activate/bypass this modulation slot", "Delete this modulation slot", "Add a new modulation slot", "Modulation depth",
    "Modulation balance", "source", "target", "center", "left", "right",
    // destinations' names as the connection boxes shorten them
    "Input Filter", "Output Filter", "In Filt", "Out Filt", "SEQ %1% - Steps", "Step %1%",
    // modulator frames, macros and envelope panels
    "**Drag** this to other controls to map %source% to a desired control", "LED indicating the LFO output state",
    "LED indicating the SEQ output state", "LED indicating the ENV output state", "LED indicating the modulator output state",
    "Minimize", "Macro ", "M a c r o s", "Attack", "Release", "attack", "release", "Gain", "Legacy Mode",
    // LFO and step-sequencer panels
    "Adjust the LFO speed",
    "Adjust the LFO speed (**drag** the knob, or **click** to open a menu)",
    "Free",
    "Sync",
    "Sync switch",
    "Set the LFO speed to be independent of the host application tempo",
    "Synchronize the LFO speed to the host application tempo",
    "Adjust the phase difference between the 2 channels of the LFO",
    "Adjust the sequencer speed",
    "Adjust the sequencer speed (**drag** the knob, or **click** to open a menu)",
    "Set the rate to be independent of the host application tempo",
    "Synchronize the rate to the host application tempo",
    "Switch between 'Mono' and 'Stereo' modes.",
    "Number of steps",
    "Forward", "Reverse", "Ping Pong 1", "Ping Pong 2", "Random", "Random Walk",
    "Click to activate/bypass this step. ",
    "Steps levels. **Drag** to change the values. **Alt + Drag** to zero out the sliders. **Shift + Drag** to lock a single slider.",
    "rate",
    // modulators gallery
    "**Click** to enlarge",
    "**Drag+alt** to copy this modulator's settings to another one",
};

/** The table's texts and the shapes of the parameters' names, which the freezer shows. */
juce::StringArray allInterfaceTexts()
{
    // Starts from the fixed list, then adds the parameter-name shapes that the list itself does
    // not hold.
    juce::StringArray texts;

    for (auto* text : interfaceTexts)
        texts.add (juce::String::fromUTF8 (text));

    // A processor is made inside throw-away folders only to read its parameters' names.
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ProductProcessor>();

    // Names with no letter are skipped. Several parameters whose names share one shape give a
    // single key, as addIfNotAlreadyThere drops repeats.
    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->name.containsAnyOf ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            texts.addIfNotAlreadyThere (corvel::NumberedTextTranslation::shapeOf (ranged->name));

    return texts;
}

/** What a translation must keep of the English shown text: bold markers, placeholders and
    the blanks at either end. */
struct Markup
{
    // Blanks at either end are counted as the length lost by trimming: "Copy to clipboard      "
    // has 0 before and 6 after.
    explicit Markup (const juce::String& text)
        : boldMarkers (countOf (text, "**")),
          leadingBlanks (text.length() - text.trimStart().length()),
          trailingBlanks (text.length() - text.trimEnd().length())
    {
        auto rest = text;

        // Each pair of '%' encloses one placeholder. For "and %count% more": from is "count%
        // more", "%count%" is added and rest becomes " more", which ends the loop.
        while (rest.contains ("%"))
        {
            auto from = rest.fromFirstOccurrenceOf ("%", false, false);

            // A lone '%' with no closing one is not a placeholder and ends the search.
            if (! from.contains ("%"))
                break;

            // A placeholder used twice is kept once, so only which placeholders appear is
            // compared, not how often.
            placeholders.addIfNotAlreadyThere ("%" + from.upToFirstOccurrenceOf ("%", true, false));
            rest = from.fromFirstOccurrenceOf ("%", false, false);
        }

        // Sorted so that a translation may put its placeholders in another order.
        placeholders.sort (false);
    }

    static int countOf (const juce::String& text, const juce::String& marker)
    {
        int n = 0;

        // Each search resumes after the end of the last match, so "***" counts one marker and
        // "****" counts two.
        for (int i = text.indexOf (marker); i >= 0; i = text.indexOf (i + marker.length(), marker))
            ++n;

        return n;
    }

    juce::String describe() const
    {
        // Folds all four facts into one string, so one comparison checks them and a failure prints
        // both sides whole.
        return juce::String (boldMarkers) + " bold markers, placeholders [" + placeholders.joinIntoString (",") + "], blanks "
               + juce::String (leadingBlanks) + " before and " + juce::String (trailingBlanks) + " after";
    }

    int boldMarkers;
    int leadingBlanks, trailingBlanks;
    juce::StringArray placeholders;
};

/** The texts of the string literals right after TRANS (, translate ( or juce::translate (. */
juce::StringArray translatedLiterals (const std::string& source)
{
    // \b lets "juce::translate" match through its last word. Only a string literal as the first
    // argument matches, so "translate (name)" is not collected; group 1 allows escaped characters,
    // quotes included.
    static const std::regex call (R"re((?:\bTRANS|\btranslate)\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    juce::StringArray texts;

    for (std::sregex_iterator it (source.begin(), source.end(), call), end; it != end; ++it)
    {
        const auto literal = (*it)[1].str();
        std::string text;

        for (size_t i = 0; i < literal.size(); ++i)
        {
            // "\n" becomes a line break and any other escaped character stands for itself, so \"
            // gives a quote. A backslash at the very end is kept as it is.
            if (literal[i] == '\\' && i + 1 < literal.size())
                text += literal[++i] == 'n' ? '\n' : literal[i];
            else
                text += literal[i];
        }

        // The source was turned into UTF-8 bytes by toStdString, so they are read back as UTF-8.
        texts.add (juce::String::fromUTF8 (text.c_str()));
    }

    return texts;
}

bool isInTable (const juce::String& text)
{
    // Compares with the fixed list only, not with parameter shapes, so a literal in the sources
    // must be listed there itself.
    return std::any_of (std::begin (interfaceTexts), std::end (interfaceTexts), [&] (const char* t) { return text == juce::String::fromUTF8 (t); });
}
}

namespace
{
juce::StringPairArray mappingsOf (const juce::String& code)
{
    // Both texts are read with case-sensitive keys, as the header test does.
    juce::LocalisedStrings framework (corvel::LocalisedStringsManager::getFrameworkText (code), false);
    juce::LocalisedStrings product (ShardexLocalisedStringsManager::getProductText (code), false);
    auto all = framework.getMappings();
    // addArray sets each product pair over the framework's, so a key present in both ends with the
    // product's text, as lookups prefer it.
    all.addArray (product.getMappings());
    return all;
}

/** Names that stay as they are in every language: the products', the process blocks' and
    their modes', the modulators' short names, standards and unit symbols (longest first). */
const char* const keptNames[] = { "Freq Processor", "Ring Modulation", "Wavecrusher", "Bitcrusher", "Freq Shift", "Wavecrush",
                                  "Bitcrush", "Ring Mod", "Shardex", "Splint", "UTF-8", "LFOs", "SEQs", "ENVs", "MIDI", "Init",
                                  "LFO", "SEQ", "ENV", "LED", "A/B", "OK", "Hz", "dB" };

/** True when nothing but names, placeholders, numbers and signs is left of the text. */
bool holdsOnlyNames (juce::String text)
{
    // Cuts out each %...% pair: "MIDI %modulename% 2 :" becomes "MIDI  2 :". A lone '%' stays and
    // stops the loop.
    while (text.contains ("%"))
    {
        const auto start = text.indexOfChar ('%'), end = text.indexOfChar (start + 1, '%');

        if (end < 0)
            break;

        text = text.substring (0, start) + text.substring (end + 1);
    }

    // Blanks go first, so spaced titles such as "F r e q   S h i f t" become "FreqShift" and names
    // can still be found.
    text = text.removeCharacters (" \t\n");

    // Names are matched with their own spaces removed and case ignored, and each is cut at every
    // occurrence. Longest first matters: cutting "Wavecrush" out of "Wavecrusher" first would
    // leave "er".
    for (auto* name : keptNames)
        for (int at; (at = text.indexOfIgnoreCase (juce::String (name).removeCharacters (" "))) >= 0;)
            text = text.substring (0, at) + text.substring (at + juce::String (name).removeCharacters (" ").length());

    return ! text.containsAnyOf ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

/** A text shown as in English that is neither made of names only: a word the language writes
    the same way (a borrowed word, an abbreviation that is its own). */
const std::map<juce::String, juce::StringArray> sameWord {
    { "fr", { "Description", "version", "Version", "source", "Gain", "Macro ", "M a c r o s", "Modulations",
              "designers", "LFO %1% - Phase", "LFO %1% - Gain", "SEQ %1% - Gain", "ENV %1% - Gain", "macro %1%",
              "MACROs", "Macro %1%", "Sync switch" } },
    { "es", { "No", "no", "Presets", "presets", "Presets...", "Macro ", "M a c r o s", "macro %1%", "MACROs", "Macro %1%" } },
    { "pt", { "Presets", "presets", "Presets...", "designers", "Macro ", "M a c r o s", "macro %1%", "MACROs", "Macro %1%" } },
};

/** The steps of a modulation destination's or destination group's path. */
juce::StringArray stepsOf (const juce::String& path)
{
    juce::StringArray steps;
    // A path is cut at each separator; the test below shows "SEQs > SEQ 2 - Steps > Step 6" giving
    // three steps.
    steps.addTokens (path.replace (qz::DestinationNameTranslation::separator, "\n"), "\n", {});
    return steps;
}

/** Every modulation destination's name and every destination group, as the processor gives them. */
juce::StringArray destinationPaths()
{
    ScopedTestFolders folders;
    // A processor is made only to ask its matrix for the destinations' names.
    auto processor = corvel::createPluginInstance<ProductProcessor>();
    auto paths = processor->getModulationMatrix().getDestinationNames();
    const auto groups = moduleColours::makeDestinationGroups();
    // Group names and nested groups are added so that group headings are checked too; repeats are
    // removed later by addIfNotAlreadyThere.
    paths.addArray (groups.names);
    paths.addArray (groups.nestedGroups);
    return paths;
}

/** The interface texts and the shapes of the destinations' steps that are not names only, which
    the connection rows show. */
juce::StringArray allShownTexts()
{
    auto texts = allInterfaceTexts();

    // Steps made of names only, such as "SEQs", never need a translation and are left out of the
    // keys.
    for (auto& path : destinationPaths())
        for (auto& step : stepsOf (path))
            if (const auto shape = corvel::NumberedTextTranslation::shapeOf (step); ! holdsOnlyNames (shape))
                texts.addIfNotAlreadyThere (shape);

    return texts;
}
}

TEST (Language, EveryInterfaceTextIsTranslatedInEveryLanguageWithItsMarkup)
{
    // Markup is compared with the English shown text, not the key. English shows "**Freq Shift**"
    // with four bold markers, so each translation of that key needs four as well.
    const auto english = mappingsOf ("en");
    const auto sources = allShownTexts();

    // English is checked too, so a source text the English table lacks is reported.
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        const auto texts = mappingsOf (code);

        for (auto& key : sources)
        {
            EXPECT_TRUE (texts.containsKey (key)) << code << " lacks " << key;

            // A missing key has already failed above. Its markup cannot be compared and is
            // skipped.
            if (! texts.containsKey (key) || ! english.containsKey (key))
                continue;

            const Markup expected (english[key]), actual (texts[key]);
            EXPECT_EQ (actual.describe(), expected.describe()) << code << ": " << key << " = " << texts[key];
        }
    }
}

TEST (Language, EveryTextTheSourcesTranslateIsInTheTable)
{
    // First checks the scanner itself on an escaped quote, a line break, juce::translate and a
    // call whose argument is not a literal.
    EXPECT_EQ (translatedLiterals (R"(x = TRANS ("Save"); juce::translate ( "a \"b\"\nc") + translate (name);)"),
               juce::StringArray ({ "Save", "a \"b\"\nc" }));
    EXPECT_TRUE (isInTable ("Please select an existing one if any, or create\na new one with the \"new bank\" button."));

    const juce::File sources (SHARDEX_SOURCE_DIR);
    ASSERT_TRUE (sources.isDirectory());

    // Scans every .cpp and .h file under the source folder, at any depth.
    for (const auto& entry : juce::RangedDirectoryIterator (sources, true, "*.cpp;*.h", juce::File::findFiles))
        for (auto& text : translatedLiterals (entry.getFile().loadFileAsString().toStdString()))
            EXPECT_TRUE (isInTable (text)) << entry.getFile().getFullPathName() << " translates a text missing from the table: " << text;
}

TEST (Language, EveryTextButNamesReadsInTheLanguageItself)
{
    // Checks holdsOnlyNames on a spaced name, on a placeholder with a number, and on spaced words
    // that are not names.
    EXPECT_TRUE (holdsOnlyNames ("F r e q   S h i f t"));
    EXPECT_TRUE (holdsOnlyNames ("MIDI %modulename% 2 :")) << "placeholders are not words";
    EXPECT_FALSE (holdsOnlyNames ("I n p u t   F i l t e r"));

    const auto english = mappingsOf ("en");
    const auto sources = allShownTexts();

    for (auto* code : { "fr", "es", "pt" })
    {
        const auto texts = mappingsOf (code);

        for (auto& key : sources)
            if (texts.containsKey (key) && texts[key] == english[key] && ! holdsOnlyNames (key))
            {
                EXPECT_TRUE (sameWord.at (code).contains (key)) << code << " shows it in English: " << key;
            }
    }
}

TEST (Language, EveryModulationDestinationReadsInEveryLanguageAndKeepsWhatIsStored)
{
    // Checks that the separator and the blanks around it are dropped from each step.
    EXPECT_EQ (stepsOf ("SEQs > SEQ 2 - Steps > Step 6"), juce::StringArray ({ "SEQs", "SEQ 2 - Steps", "Step 6" }));

    ScopedTestFolders folders;
    const auto paths = destinationPaths();
    auto english = corvel::createPluginInstance<ProductProcessor>();
    auto& l10n = english->getLocalisation();
    const auto& matrix = english->getModulationMatrix();

    // What hosts, presets and projects store, as an English processor makes it.
    auto storedNames = [] (ShardexProcessor& p)
    {
        // Stored names are the destinations' IDs, their names and each ranged parameter's
        // "id=name" pair, in the processor's order.
        auto names = p.getModulationMatrix().getDestinationIDs();
        names.addArray (p.getModulationMatrix().getDestinationNames());

        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                names.add (ranged->getParameterID() + "=" + ranged->name);

        return names;
    };

    const auto stored = storedNames (*english);
    // Guards against an empty or shrunken matrix letting the loops below pass with nothing to
    // check.
    ASSERT_GT (matrix.getDestinationNames().size(), 80);

    for (auto* code : { "fr", "es", "pt" })
    {
        ASSERT_TRUE (l10n.setLanguage (code));

        // Every step of every path reads in the language, through the lookup the rows use,
        // unless it is a name or the language's word is the English one.
        for (auto& path : paths)
        {
            // The whole path is translated the way the rows do it and then split the same way. The
            // step counts must match for step i to be compared with step i.
            const auto shownSteps = stepsOf (qz::DestinationNameTranslation::translate (path));
            const auto steps = stepsOf (path);
            ASSERT_EQ (shownSteps.size(), steps.size()) << code << ": " << path;

            for (int i = 0; i < steps.size(); ++i)
            {
                const auto shape = corvel::NumberedTextTranslation::shapeOf (steps[i]);

                // A step the lookup left unchanged passes only if its shape is names only or a
                // listed same word.
                if (shownSteps[i] == steps[i] && ! holdsOnlyNames (shape))
                {
                    EXPECT_TRUE (sameWord.at (code).contains (shape)) << code << " shows it in English: " << steps[i] << " in " << path;
                }
            }
        }

        // A processor made in the language stores what an English one does.
        auto translated = corvel::createPluginInstance<ProductProcessor>();
        // A processor made while this language is set must store exactly what the English one did,
        // so the language never renames what hosts and presets keep.
        EXPECT_EQ (storedNames (*translated), stored) << code;
        EXPECT_EQ (storedNames (*english), stored) << code;
    }

    // Puts the process table back to English, since it outlives this test's processors.
    l10n.setLanguage ("en");
}
