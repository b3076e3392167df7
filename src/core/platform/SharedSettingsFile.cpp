#include "core/platform/SharedSettingsFile.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/SettingsChangeCheck.h"

#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvel
{
namespace
{
    // Serialises read-merge-write against other processes through an advisory lock on a file
    // beside the settings file.
    class ScopedSettingsFileLock
    {
    public:
        explicit ScopedSettingsFileLock (const juce::File& settingsFile)
        {
            auto lockFile = settingsFile.getSiblingFile ("." + settingsFile.getFileName() + ".lock");
            fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

            if (fd >= 0)
                ::flock (fd, LOCK_EX);
        }

        ~ScopedSettingsFileLock()
        {
            if (fd >= 0)
            {
                ::flock (fd, LOCK_UN);
                ::close (fd);
            }
        }

    private:
        int fd = -1;
    };

    juce::PropertiesFile::Options inMemoryOptions (juce::PropertiesFile::Options options)
    {
        options.doNotSave = true;
        options.millisecondsBeforeSaving = -1;
        options.processLock = nullptr;
        return options;
    }

    std::mutex registryMutex;
    std::map<juce::String, std::weak_ptr<SharedSettingsFile>> registry;
}

// The shared in-memory settings: never reads or writes its file by itself (the owner reads it
// through the guarded parser), takes a change only when the file written with it reads back (see
// SettingsChangeCheck), and tells its owner of every change it takes (from whatever thread made
// it) so the owner can merge it into the file.
class SharedSettingsFile::InMemoryProperties final : public juce::PropertiesFile
{
public:
    InMemoryProperties (SharedSettingsFile& o, const juce::PropertiesFile::Options& fileOptions)
        : juce::PropertiesFile (juce::File(), inMemoryOptions (fileOptions)), owner (o), check (o.file, o.decoding) {}

    /** Puts the values in place as they are: what the next change is judged against. */
    void takeIn (const juce::StringPairArray& values)
    {
        const juce::ScopedLock sl (getLock());
        getAllProperties() = values;
        check.takeIn (values);
    }

protected:
    // juce::PropertySet calls it with the change made and its lock held: a refused change is
    // undone before any other thread can see it.
    void propertyChanged() override
    {
        if (! check.judge (getAllProperties()))
            return;

        juce::PropertiesFile::propertyChanged();
        owner.scheduleSave();
    }

private:
    SharedSettingsFile& owner;
    SettingsChangeCheck check;
};

std::shared_ptr<SharedSettingsFile> SharedSettingsFile::open (const juce::File& file, const juce::PropertiesFile::Options& options,
                                                              settingsformat::Decoding decoding)
{
    std::lock_guard<std::mutex> lock (registryMutex);
    auto& slot = registry[file.getFullPathName()];

    if (auto existing = slot.lock())
        return existing;

    auto created = std::make_shared<SharedSettingsFile> (file, options, decoding);
    slot = created;
    return created;
}

SharedSettingsFile::SharedSettingsFile (const juce::File& f, const juce::PropertiesFile::Options& options,
                                        settingsformat::Decoding d)
    : file (f), saveDelayMs (juce::jmax (0, options.millisecondsBeforeSaving)), ignoreCaseOfKeys (options.ignoreCaseOfKeyNames),
      decoding (d)
{
    properties = std::make_unique<InMemoryProperties> (*this, options);

    const ScopedSettingsFileLock fileLock (file);
    lastSynced = readFileValues();
    properties->takeIn (lastSynced);
}

SharedSettingsFile::~SharedSettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

juce::PropertiesFile& SharedSettingsFile::getProperties() noexcept
{
    return *properties;
}

void SharedSettingsFile::scheduleSave()
{
    startTimer (juce::jmax (1, saveDelayMs));
}

void SharedSettingsFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool SharedSettingsFile::hasUnsavedChanges() const
{
    const juce::ScopedLock sl (properties->getLock());
    return properties->getAllProperties() != lastSynced;
}

juce::StringPairArray SharedSettingsFile::readFileValues() const
{
    const juce::StringPairArray none (ignoreCaseOfKeys);

    // One read: the bytes checked are the bytes parsed, whatever is put in the file's place.
    FileIdentity identity;
    const auto bytes = safefiles::readRegularFile (file, settingsformat::maxFileBytes, &identity);

    if (! bytes.has_value() && ! file.exists())
        return none;

    const auto values = bytes.has_value() ? settingsformat::valuesOf (*bytes, ignoreCaseOfKeys, decoding) : std::nullopt;

    if (! values.has_value())
    {
        // Every key takes its default.
        setAside (identity);
        return none;
    }

    juce::StringArray dropped;
    auto kept = settingsformat::withinLimit (*values, dropped);

    for (auto& key : dropped)
        juce::Logger::writeToLog ("The setting " + key.quoted() + " in " + file.getFullPathName()
                                  + " takes its default: written again, it would take the settings file past the "
                                  + juce::String (settingsformat::maxFileBytes) + " bytes it may hold.");

    // Its values must read back once written, or no change of them could be taken.
    if (! dropped.isEmpty() && ! settingsformat::readsBack (settingsformat::bytesOf (kept), decoding))
    {
        setAside (identity);
        return none;
    }

    return kept;
}

void SharedSettingsFile::setAside (const FileIdentity& identity) const
{
    // Kept for whoever wants to look at it: the file that was read, never one put in its place
    // since.
    if (! identity.isSameFileAs (FileIdentity()))
    {
        const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileNameWithoutExtension() + "-damaged",
                                                                              file.getFileExtension(), true);

        if (safefiles::moveReadFileWithoutReplacing (file, aside, identity))
        {
            juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " could not be read: it was moved to "
                                      + aside.getFullPathName() + " and the default settings are used.");
            return;
        }
    }

    juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " could not be read: the default settings are used.");
}

bool SharedSettingsFile::writeFileValues (const juce::StringPairArray& values) const
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // Older versions left their temporary files visible.
    safefiles::removeStaleTemporaryFilesOf (file);

    // What the reader would refuse is never written: the previous file stays.
    const auto bytes = settingsformat::bytesOf (values);

    if (! settingsformat::readsBack (bytes, decoding))
    {
        juce::Logger::writeToLog ("The settings were not saved to " + file.getFullPathName() + ": merged with the file's, they would take "
                                  + juce::String ((juce::int64) bytes.getSize()) + " bytes and could not be read back. The file was left as it was.");
        return false;
    }

    // Checked on disk before it replaces the file: a full disk keeps the previous settings. A
    // link in the file's place (settings kept with the user's others) stays: what it leads to
    // is written.
    int error = 0;

    if (safefiles::replaceThroughLinks (file, bytes, &error))
        return true;

    juce::Logger::writeToLog ("The settings could not be saved to " + file.getFullPathName() + " (" + juce::String (std::strerror (error))
                              + "): the file was left as it was.");
    return false;
}

bool SharedSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (syncLock);

    juce::StringPairArray current;
    {
        const juce::ScopedLock pl (properties->getLock());
        current = properties->getAllProperties();
    }

    if (current == lastSynced)
        return true;

    const ScopedSettingsFileLock fileLock (file);
    auto merged = readFileValues();

    // Apply only what this process changed: other processes' keys stay as the file has them.
    for (auto& key : SettingsChangeCheck::keysChanged (lastSynced, current))
    {
        if (current.containsKey (key))
            merged.set (key, current[key]);
        else
            merged.remove (juce::StringRef (key));
    }

    if (! writeFileValues (merged))
        return false;

    {
        // Take in what other processes wrote, without marking anything as changed again.
        const juce::ScopedLock pl (properties->getLock());
        auto live = properties->getAllProperties();

        for (auto& key : merged.getAllKeys())
            if (! current.containsKey (key) || current[key] == live[key])
                live.set (key, merged[key]);

        properties->takeIn (live);
    }

    lastSynced = merged;
    return true;
}
}
