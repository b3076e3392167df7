#pragma once

#include "core/platform/SafeFiles.h"
#include "core/platform/SettingsFileFormat.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace corvel
{
/**
    One settings file shared by every plug-in instance of the process.

    Each instance holding its own juce::PropertiesFile on the same file would overwrite the
    other instances' keys on save. Here one in-memory juce::PropertiesFile (which never reads or
    writes by itself) is shared, and saving merges: the file is re-read under a file lock, only
    the keys this process changed since it last read or wrote the file are applied, and the
    result is written atomically. A second host process's keys therefore survive as well.

    The file is read once per read, its bytes checked and parsed as they were read
    (settingsformat::valuesOf), so nothing that replaces it meanwhile reaches a parser unchecked.
    A file that fails (broken, too large, too deep, too many keys, an XML value that fails) is
    moved aside as "NAME-damaged.settings", with a line in the log, and every key takes its
    default; only the file that was read is moved. Values whose entries the writer would make
    too wide for the file's limit are left out as they are read, widest first, with a line each.

    What the writer writes, the reader reads: a change is taken only when the file written with
    it would be read again (within settingsformat::maxFileBytes, measured on the bytes written;
    see SettingsChangeCheck), otherwise the setting keeps its previous value, with a line in the
    log saying why; and the writer reads the whole file it would write before writing it, so a
    merge with another process's keys that would not read back leaves the file as it was. A
    write is checked on disk before it replaces the file, so a full disk keeps the old one. A
    link in the file's place (settings kept with the user's others elsewhere) stays a link: what
    it leads to is written (safefiles::replaceThroughLinks), and links that never end leave the
    settings unsaved.
*/
class SharedSettingsFile final : private juce::Timer
{
public:
    /** The shared object for that file, created (and the file read) on first use; the file is
        decoded as its first opening says. */
    static std::shared_ptr<SharedSettingsFile> open (const juce::File& file, const juce::PropertiesFile::Options& options,
                                                     settingsformat::Decoding decoding = settingsformat::Decoding::anyBytes);

    ~SharedSettingsFile() override;

    /** The in-memory settings. Changing them schedules a save after the configured delay. */
    juce::PropertiesFile& getProperties() noexcept;

    const juce::File& getFile() const noexcept { return file; }

    /** True when a key differs from what the file held when last read or written. */
    bool hasUnsavedChanges() const;

    /** Merges this process's changes into the file now. Returns false (the file left as it
        was) when writing failed. */
    bool saveIfNeeded();

    SharedSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options,
                        settingsformat::Decoding decoding = settingsformat::Decoding::anyBytes);

private:
    class InMemoryProperties;

    void scheduleSave();
    void timerCallback() override;

    /** The file's keys: none for a missing file or after moving a failing one aside. */
    juce::StringPairArray readFileValues() const;
    /** Moves the failing file that was read aside (identity all zero: none was), saying so in
        the log. */
    void setAside (const FileIdentity& identity) const;
    bool writeFileValues (const juce::StringPairArray& values) const;

    const juce::File file;
    const int saveDelayMs;
    const bool ignoreCaseOfKeys;
    const settingsformat::Decoding decoding;
    std::unique_ptr<InMemoryProperties> properties;
    juce::StringPairArray lastSynced; // the file's content as this process last saw it
    juce::CriticalSection syncLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedSettingsFile)
};
}
