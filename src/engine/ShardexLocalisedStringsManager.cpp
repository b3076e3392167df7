/*
 * Adds the product's own texts, read from built-in files named by language code, to each table of
 * strings the framework installs.
 */
#include "engine/ShardexLocalisedStringsManager.h"

ShardexLocalisedStringsManager::ShardexLocalisedStringsManager (corvel::PluginSettings* pluginSettings)
    : corvel::LocalisedStringsManager (pluginSettings, LanguageChosenBySubclass {})
{
    // Chosen here, where addOwnTexts adds the product's texts.
    initialiseLanguage();
}

juce::String ShardexLocalisedStringsManager::getProductText (const juce::String& code)
{
    // An unknown code gives an empty text, which adds nothing.
    return getKnownLanguages().contains (code) ? corvel::getBuiltInText ("product_" + code + ".txt") : juce::String();
}

void ShardexLocalisedStringsManager::addOwnTexts (const juce::String& code, juce::LocalisedStrings& table)
{
    // Parsed with case-sensitive keys and merged into the table.
    table.addStrings (juce::LocalisedStrings (getProductText (code), false));
}
