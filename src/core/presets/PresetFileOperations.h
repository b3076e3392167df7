#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/PresetFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
class PluginProcessor;
class PresetFileChecker;
class PresetFileManager;
class PresetLists;
class PresetLoader;
class PresetRoots;
class PresetSettingsEntry;

/**
    What the user does to preset files: saves the current state as a preset, deletes, renames,
    makes one the default preset, and drops one found gone from the disk. Each keeps the lists,
    the recent list and the current preset in step with the disk, changing only the one file's
    entries, and writes nothing outside the roots.

    Threads: the message thread. The lists and the current preset change under the processor's
    state lock, since a host may save or restore its state meanwhile on its own thread. Its
    events are heard on the message thread.
*/
class PresetFileOperations
{
public:
    PresetFileOperations (const PresetFileManager& manager, PluginProcessor& processor, const PresetRoots& roots,
                          const PresetFileChecker& checker, PresetSettingsEntry& settings, PresetLists& lists,
                          PresetLoader& loader);

    /** See PresetFileManager::savePreset, deletePreset, renamePreset, setDefaultPreset and
        dropGonePreset. */
    bool savePreset (const juce::File& file, int* error = nullptr, presetfile::Refusal* unreadable = nullptr);
    bool deletePreset (const juce::File& file);
    bool renamePreset (const juce::File& file, const juce::String& typedName);
    bool setDefaultPreset (const juce::File& file);
    bool dropGonePreset (const juce::File& file);

    /** The default preset's path stored under the key, or empty. */
    static juce::String getDefaultPreset (juce::PropertiesFile& settingsFile, const juce::String& key);

    /** The file and its name (saved, deleted); the old and the new file (renamed). */
    MessageThreadBroadcaster<const juce::File&, const juce::String&> presetSaved, presetDeleted;
    MessageThreadBroadcaster<const juce::File&, const juce::File&> presetRenamed;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

private:
    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    // The manager whose summaries are kept of its files.
    const PresetFileManager& manager;
    PluginProcessor& processor;
    const PresetRoots& roots;
    const PresetFileChecker& checker;
    PresetSettingsEntry& settings;
    PresetLists& lists;
    PresetLoader& loader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileOperations)
};
}
