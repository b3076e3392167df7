#include "core/PluginSettings.h"

namespace corvel
{
PluginSettings::PluginSettings (PluginProcessor& owner, const juce::File& file, const juce::PropertiesFile::Options& options)
    : processor (owner), shared (SharedSettingsFile::open (file, options))
{
}

PluginSettings::~PluginSettings()
{
    // Save what this instance changed; other instances may still hold the shared file.
    if (shared->hasUnsavedChanges())
        shared->saveIfNeeded();
}
}
