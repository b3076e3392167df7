#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

namespace corvel
{
/**
    One settings file shared by every plug-in instance of the process.

    Each instance holding its own juce::PropertiesFile on the same file would overwrite the
    other instances' keys on save. Here one in-memory juce::PropertiesFile (which never writes
    by itself) is shared, and saving merges: the file is re-read under a file lock, only the keys
    this process changed since it last read or wrote the file are applied, and the result is
    written atomically. A second host process's keys therefore survive as well.

    The file is read through the guarded parser of presets and states, and so is every XML
    value in it. A file that fails (broken, too large, too deep, too many keys) is moved aside
    as "NAME-damaged.settings", with a line in the log, and every key takes its default. A
    write is checked on disk before it replaces the file, so a full disk keeps the old one.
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

    /** For a file of JUCE's layout that JUCE's own juce::PropertiesFile reads next (the
        Standalone's window settings): read as open() does, keeping nothing, and also refused
        unless it is strict UTF-8, since JUCE parses the bytes as they are (a stray continuation
        byte can read as '<' there). A refused regular file is moved aside as damaged. True
        when JUCE may then read the path (a sound file, none, or one moved aside); false when a
        refused file is still there (no regular file, such as a pipe JUCE's read would wait
        on, or one in a folder that cannot be written): JUCE must not be given that path. */
    [[nodiscard]] static bool prepareForJuceReader (const juce::File& file);

    /** True when a key differs from what the file held when last read or written. */
    bool hasUnsavedChanges() const;

    /** Merges this process's changes into the file now. Returns false (the file left as it
        was) when writing failed. */
    bool saveIfNeeded();

    /** Larger files are no settings of ours (they are a few kilobytes). */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;
    /** More keys than this make a damaged file (we write a few dozen). */
    static constexpr int maxKeys = 1000;

    SharedSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

private:
    class InMemoryProperties;

    void scheduleSave();
    void timerCallback() override;

    /** How the file's bytes become text: ours read any bytes (Windows-1252 where they are not
        UTF-8), JUCE's reader takes strict UTF-8 only. */
    enum class Reader { ours, juce };

    /** The file's keys; empty for a missing file, nothing for one that fails. */
    static std::optional<juce::StringPairArray> parseFileValues (const juce::File& file, bool ignoreCaseOfKeys, Reader reader);
    /** The file's keys, or none after moving a failing file aside. */
    static juce::StringPairArray readFileValues (const juce::File& file, bool ignoreCaseOfKeys);
    /** Moves a failing regular file aside, saying so in the log; true when it is gone. */
    static bool setAside (const juce::File& file);
    bool writeFileValues (const juce::StringPairArray& values) const;

    const juce::File file;
    const int saveDelayMs;
    const bool ignoreCaseOfKeys;
    std::unique_ptr<juce::PropertiesFile> properties;
    juce::StringPairArray lastSynced; // the file's content as this process last saw it
    juce::CriticalSection syncLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};
}
