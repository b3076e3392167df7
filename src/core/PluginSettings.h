#pragma once

#include "core/platform/SharedSettingsFile.h"

namespace corvel
{
class PluginProcessor;

/**
    A processor's handle on the per-user settings file. Every instance of the process shares
    the same file object (see SharedSettingsFile); the last one to go saves pending changes.
*/
class PluginSettings
{
public:
    PluginSettings (PluginProcessor& owner, const juce::File& file, const juce::PropertiesFile::Options& options);
    ~PluginSettings();

    juce::PropertiesFile& getFile() noexcept { return shared->getProperties(); }
    juce::PropertiesFile* operator->() noexcept { return &getFile(); }

    const juce::File& getPath() const noexcept { return shared->getFile(); }

    /** Merges pending changes into the file now (normally done shortly after each change). */
    bool save() { return shared->saveIfNeeded(); }

    PluginProcessor& getProcessor() noexcept { return processor; }

private:
    PluginProcessor& processor;
    std::shared_ptr<SharedSettingsFile> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};
}
