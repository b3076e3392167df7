#include "unit/support/TestSupport.h"

#include "core/platform/Platform.h"
#include "engine/ShardexProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::String savedLanguage (const ScopedTestFolders& folders)
{
    juce::PropertiesFile::Options o;
    o.doNotSave = true;
    return juce::PropertiesFile (folders.settingsFile(), o).getValue ("language");
}
}

TEST (Language, LocaleNamesBecomeLanguageTags)
{
    struct Case { const char* locale; const char* tag; };
    for (auto c : { Case { "fr_CA.UTF-8", "fr-CA" }, Case { "pt_BR", "pt-BR" }, Case { "de_DE.UTF-8@euro", "de-DE" },
                    Case { "C", "" }, Case { "POSIX", "" }, Case { "es", "es" }, Case { "", "" } })
        EXPECT_EQ (corvel::platform::localeNameToLanguageTag (c.locale), c.tag) << c.locale;
}

TEST (Language, EnvironmentOrderIsLanguageThenLcAllThenLcMessagesThenLang)
{
    ScopedTestFolders folders;
    ScopedEnv lang ("LANG", "es_ES.UTF-8");
    ScopedEnv messages ("LC_MESSAGES", "pt_BR.UTF-8");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "pt-BR");

    ScopedEnv all ("LC_ALL", "C");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "pt-BR");

    ScopedEnv language ("LANGUAGE", "fr_CA:en");
    EXPECT_EQ (corvel::platform::getPreferredLanguages()[0], "fr-CA");
}

TEST (Language, FirstStartFollowsTheEnvironmentAndSavesTheChoice)
{
    struct Case { const char* lang; const char* expected; };

    for (auto c : { Case { "fr_CA.UTF-8", "fr" }, Case { "pt_BR.UTF-8", "pt" }, Case { "pt_PT.UTF-8", "pt" },
                    Case { "es_MX.UTF-8", "es" }, Case { "de_DE.UTF-8", "en" }, Case { "C", "en" } })
    {
        ScopedTestFolders folders;
        ScopedEnv lang ("LANG", c.lang);
        {
            auto p = corvel::createPluginInstance<ShardexProcessor>();
            EXPECT_EQ (p->getLocalisation().getCurrentLanguage(), c.expected) << c.lang;
        }
        EXPECT_EQ (savedLanguage (folders), c.expected) << c.lang;
    }
}

TEST (Language, SavedChoiceWinsAndAnUnknownOneFallsBackToTheEnvironment)
{
    ScopedTestFolders folders;
    ScopedEnv lang ("LANG", "es_ES.UTF-8");
    folders.settingsFile().getParentDirectory().createDirectory();

    folders.settingsFile().replaceWithText (R"(<PROPERTIES><VALUE name="language" val="fr"/></PROPERTIES>)");
    EXPECT_EQ (corvel::createPluginInstance<ShardexProcessor>()->getLocalisation().getCurrentLanguage(), "fr");

    folders.settingsFile().replaceWithText (R"(<PROPERTIES><VALUE name="language" val="de"/></PROPERTIES>)");
    EXPECT_EQ (corvel::createPluginInstance<ShardexProcessor>()->getLocalisation().getCurrentLanguage(), "es");
    EXPECT_EQ (savedLanguage (folders), "es");
}

TEST (Language, SetLanguageRefusesUnknownCodes)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexProcessor>();
    auto& l10n = p->getLocalisation();

    EXPECT_TRUE (l10n.setLanguage ("fr"));
    EXPECT_FALSE (l10n.setLanguage ("de"));
    EXPECT_FALSE (l10n.setLanguage ("FR"));
    EXPECT_EQ (l10n.getCurrentLanguage(), "fr");
    EXPECT_EQ (p->getSettings()->getValue ("language"), "fr");
}

TEST (Language, TranslationsUseProductTextOverFrameworkAndCaseFallback)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexProcessor>();
    auto& l10n = p->getLocalisation();

    ASSERT_TRUE (l10n.setLanguage ("en"));
    EXPECT_EQ (TRANS ("Delete Preset"), "Delete");
    EXPECT_EQ (TRANS ("Display sync delay times as:"), "Synced times:");
    EXPECT_EQ (TRANS ("Copy to clipboard"), "Copy to clipboard      ");
    EXPECT_EQ (TRANS ("Please select an existing one if any, or create\na new one with the \"new bank\" button."),
               "Please select an existing one if any, or create a new one with the \"new bank\" button.");
    EXPECT_EQ (TRANS ("Freq Processor enabled"), "Activate/bypass the Freq Processor");
    EXPECT_EQ (TRANS ("Switch between 'Freq Shift' and 'Ring Modulation' modes"),
               "Switch between **Freq Shift** and **Ring Modulation** modes");
    EXPECT_EQ (TRANS ("A text nobody translated"), "A text nobody translated");

    ASSERT_TRUE (l10n.setLanguage ("fr"));
    EXPECT_EQ (TRANS ("Yes"), "Oui");
    EXPECT_EQ (TRANS ("PROCEED TO DOWNLOAD PAGE"), juce::String::fromUTF8 ("aller \u00e0 la page de t\u00e9l\u00e9chargement"))
        << "framework keys are found without regard to case";
    EXPECT_EQ (TRANS ("Bitcrusher enabled"), "Activer/contourner le Bitcrusher");
    EXPECT_EQ (TRANS ("BITCRUSHER ENABLED"), "BITCRUSHER ENABLED") << "product keys are exact";
    EXPECT_EQ (TRANS ("Wavetable used by the morph control"), "Wavetable used by the morph control");

    ASSERT_TRUE (l10n.setLanguage ("es"));
    EXPECT_EQ (TRANS ("Freq Processor disabled"), "Freq Processor disabled");
    ASSERT_TRUE (l10n.setLanguage ("pt"));
    EXPECT_EQ (TRANS ("Gains of the partials"), "Ganhos dos parciais");
}

TEST (Language, BuiltInTextsHaveTheirHeadersAndEntryCounts)
{
    struct Case { const char* code; const char* language; int productEntries; };

    for (auto c : { Case { "en", "english", 19 }, Case { "fr", "french", 18 }, Case { "es", "spanish", 17 }, Case { "pt", "portuguese (br)", 17 } })
    {
        juce::LocalisedStrings product (ShardexLocalisedStringsManager::getProductText (c.code), false);
        juce::LocalisedStrings framework (corvel::LocalisedStringsManager::getFrameworkText (c.code), false);
        EXPECT_EQ (product.getLanguageName(), c.language);
        EXPECT_EQ (framework.getLanguageName(), c.language);
        EXPECT_EQ (product.getMappings().size(), c.productEntries) << c.code;

        // Every framework entry exists in every language.
        juce::LocalisedStrings english (corvel::LocalisedStringsManager::getFrameworkText ("en"), false);
        EXPECT_EQ (framework.getMappings().size(), english.getMappings().size()) << c.code;
    }
}
