#pragma once

#include "core/LocalisedStringsManager.h"

/** Adds the product's own texts over the framework's whenever the language changes. */
class ShardexLocalisedStringsManager : public corvel::LocalisedStringsManager
{
public:
    explicit ShardexLocalisedStringsManager (corvel::PluginSettings* pluginSettings);

    static juce::String getProductText (const juce::String& code);

protected:
    void languageChanged (const juce::String& code) override;
};
