#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shardex::hosting
{
/** A plug-in format under test, with what JUCE needs to find the built plug-in in it. */
struct Format
{
    const char* name;
    const char* identifier; // a bundle path for VST3, the plug-in URI for LV2
};

/** The built VST3 and LV2. */
inline std::vector<Format> allFormats()
{
    return { Format { "VST3", SHARDEX_VST3_PATH }, Format { "LV2", "urn:quenby:shardex" } };
}

/** The format's name as the name of a parameterised test. */
inline std::string formatName (const ::testing::TestParamInfo<Format>& info) { return info.param.name; }

/** A new instance of the built plug-in in the format, not prepared; null when JUCE does not
    find it or cannot make it (error then says why, when JUCE tells). */
inline std::unique_ptr<juce::AudioPluginInstance> createInstance (const Format& f, double sampleRate, int blockSize,
                                                                  juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (juce::String (f.name) == "VST3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        // JUCE's LV2 host knows only the bundles of the folders it was asked to search.
        format->searchPathsForPlugins (juce::FileSearchPath (juce::File (SHARDEX_LV2_PATH).getParentDirectory().getFullPathName()), true, false);
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, f.identifier);

    if (found.isEmpty())
        return {};

    return format->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

/** The instance's parameter of that name, or null. */
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;

    return nullptr;
}
}
