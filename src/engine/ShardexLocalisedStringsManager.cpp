#include "engine/ShardexLocalisedStringsManager.h"

ShardexLocalisedStringsManager::ShardexLocalisedStringsManager (corvel::PluginSettings* pluginSettings)
    : corvel::LocalisedStringsManager (pluginSettings, LanguageChosenBySubclass {})
{
    // Chosen here, where languageChanged adds the product's texts.
    initialiseLanguage();
}

juce::String ShardexLocalisedStringsManager::getProductText (const juce::String& code)
{
    return getKnownLanguages().contains (code) ? corvel::getBuiltInText ("product_" + code + ".txt") : juce::String();
}

void ShardexLocalisedStringsManager::languageChanged (const juce::String& code)
{
    if (! getKnownLanguages().contains (code))
        return;

    if (auto* current = juce::LocalisedStrings::getCurrentMappings())
        current->addStrings (juce::LocalisedStrings (getProductText (code), false));
}
