#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    A preset manager's own value in the settings file: one element under the manager's key
    (its first piece's ID) whose children hold the default preset and the recent list.
    Any thread but the audio thread: the settings file keeps its values under a lock of its
    own, and a host builds the plug-in and restores its state (the recent list) on its own.
*/
class PresetSettingsEntry
{
public:
    PresetSettingsEntry (juce::PropertiesFile* settingsFile, std::function<juce::String()> key);

    juce::PropertiesFile* getFile() const noexcept { return settingsFile; }
    juce::String getKey() const { return key(); }
    /** There is a settings file and a key to store under. */
    bool isAvailable() const { return settingsFile != nullptr && getKey().isNotEmpty(); }

    /** The stored value, or null (also without a file or a key). */
    std::unique_ptr<juce::XmlElement> read() const;

    /** Writes the value back with its children of that tag replaced by one holding the
        attribute. Only with a settings file. */
    void replaceChild (const juce::String& tag, const juce::String& attribute, const juce::String& text);

private:
    juce::PropertiesFile* const settingsFile;
    const std::function<juce::String()> key;

    JUCE_DECLARE_NON_COPYABLE (PresetSettingsEntry)
};
}
