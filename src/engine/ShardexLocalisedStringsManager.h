#pragma once

#include "core/LocalisedStringsManager.h"

/** Adds the product's own texts over the framework's to every table it installs. */
class ShardexLocalisedStringsManager : public corvel::LocalisedStringsManager
{
public:
    explicit ShardexLocalisedStringsManager (corvel::PluginSettings* pluginSettings);

    static juce::String getProductText (const juce::String& code);

protected:
    void addOwnTexts (const juce::String& code, juce::LocalisedStrings& table) override;
};
