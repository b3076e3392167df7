#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace corvel
{
/**
    One settings file shared by every plug-in instance of the process.

    Each instance holding its own juce::PropertiesFile on the same file would overwrite the
    other instances' keys on save. Here one in-memory juce::PropertiesFile (which never writes
    by itself) is shared, and saving merges: the file is re-read under a file lock, only the keys
    this process changed since it last read or wrote the file are applied, and the result is
    written atomically. A second host process's keys therefore survive as well.
*/
class SharedSettingsFile final : private juce::Timer
{
public:
    /** The shared object for that file, created (and the file read) on first use. */
    static std::shared_ptr<SharedSettingsFile> open (const juce::File& file, const juce::PropertiesFile::Options& options);

    ~SharedSettingsFile() override;

    /** The in-memory settings. Changing them schedules a save after the configured delay. */
    juce::PropertiesFile& getProperties() noexcept { return *properties; }

    const juce::File& getFile() const noexcept { return file; }

    /** True when a key differs from what the file held when last read or written. */
    bool hasUnsavedChanges() const;

    /** Merges this process's changes into the file now. Returns false when writing failed. */
    bool saveIfNeeded();

    SharedSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

private:
    class InMemoryProperties;

    void scheduleSave();
    void timerCallback() override;

    juce::StringPairArray readFileValues() const;
    bool writeFileValues (const juce::StringPairArray& values) const;

    const juce::File file;
    const int saveDelayMs;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::StringPairArray lastSynced; // the file's content as this process last saw it
    juce::CriticalSection syncLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};
}
