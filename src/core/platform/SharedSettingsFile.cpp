#include "core/platform/SharedSettingsFile.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"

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
// through the guarded parser), and tells its owner of every change (from whatever thread made
// it) so the owner can merge it into the file.
class SharedSettingsFile::InMemoryProperties final : public juce::PropertiesFile
{
public:
    InMemoryProperties (SharedSettingsFile& o, const juce::PropertiesFile::Options& fileOptions)
        : juce::PropertiesFile (juce::File(), inMemoryOptions (fileOptions)), owner (o) {}

protected:
    void propertyChanged() override
    {
        juce::PropertiesFile::propertyChanged();
        owner.scheduleSave();
    }

private:
    SharedSettingsFile& owner;
};

std::shared_ptr<SharedSettingsFile> SharedSettingsFile::open (const juce::File& file, const juce::PropertiesFile::Options& options)
{
    std::lock_guard<std::mutex> lock (registryMutex);
    auto& slot = registry[file.getFullPathName()];

    if (auto existing = slot.lock())
        return existing;

    auto created = std::make_shared<SharedSettingsFile> (file, options);
    slot = created;
    return created;
}

SharedSettingsFile::SharedSettingsFile (const juce::File& f, const juce::PropertiesFile::Options& options)
    : file (f), saveDelayMs (juce::jmax (0, options.millisecondsBeforeSaving)), ignoreCaseOfKeys (options.ignoreCaseOfKeyNames)
{
    properties = std::make_unique<InMemoryProperties> (*this, options);

    const ScopedSettingsFileLock fileLock (file);
    properties->getAllProperties() = readFileValues (file, ignoreCaseOfKeys);
    lastSynced = properties->getAllProperties();
}

SharedSettingsFile::~SharedSettingsFile()
{
    stopTimer();
    saveIfNeeded();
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

bool SharedSettingsFile::prepareForJuceReader (const juce::File& file)
{
    return parseFileValues (file, false, Reader::juce).has_value() || setAside (file);
}

namespace
{
    // The text JUCE's juce::XmlDocument parses from a file: its bytes as they are, after a
    // UTF-8 byte-order mark, up to the first NUL. Only strict UTF-8 reads the same to JUCE's
    // parser and to ours.
    std::optional<juce::String> textAsJuceReadsIt (const juce::MemoryBlock& bytes)
    {
        auto* start = static_cast<const char*> (bytes.getData());
        auto size = bytes.getSize();

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
        {
            start += 3;
            size -= 3;
        }

        return utf8::toString (start, size);
    }
}

std::optional<juce::StringPairArray> SharedSettingsFile::parseFileValues (const juce::File& file, bool ignoreCaseOfKeys, Reader reader)
{
    juce::StringPairArray values (ignoreCaseOfKeys);

    if (! file.exists())
        return values;

    const auto bytes = safefiles::readRegularFile (file, maxFileBytes);

    if (! bytes.has_value())
        return std::nullopt;

    const auto text = reader == Reader::juce ? textAsJuceReadsIt (*bytes)
                                             : utf8::decodeFileText (bytes->getData(), bytes->getSize());

    if (! text.has_value())
        return std::nullopt;

    // The same guarded parser as presets and states: a damaged file must not crash, hang or
    // stall whoever starts next.
    auto root = presetfile::parseText (*text);

    if (root == nullptr || ! root->hasTagName ("PROPERTIES") || root->getNumChildElements() > maxKeys)
        return std::nullopt;

    // JUCE's layout: a VALUE child per key, with "val" or an XML child.
    for (auto* element : root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        auto* child = element->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : element->getStringAttribute ("val");

        // Every reader of an XML value hands it to JUCE's parser again.
        if (value.trimStart().startsWithChar ('<') && ! presetfile::isSafeToParse (value))
            return std::nullopt;

        values.set (name, value);
    }

    return values;
}

juce::StringPairArray SharedSettingsFile::readFileValues (const juce::File& file, bool ignoreCaseOfKeys)
{
    if (auto values = parseFileValues (file, ignoreCaseOfKeys, Reader::ours))
        return *values;

    // Every key takes its default.
    setAside (file);
    return juce::StringPairArray (ignoreCaseOfKeys);
}

bool SharedSettingsFile::setAside (const juce::File& file)
{
    // Kept for whoever wants to look at it.
    if (safefiles::isRegularFile (file))
    {
        const auto aside = file.getParentDirectory().getNonexistentChildFile (file.getFileNameWithoutExtension() + "-damaged",
                                                                              file.getFileExtension(), true);

        if (file.moveFileTo (aside))
        {
            juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " could not be read: it was moved to "
                                      + aside.getFullPathName() + " and the default settings are used.");
            return true;
        }
    }

    juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " could not be read: the default settings are used.");
    return false;
}

bool SharedSettingsFile::writeFileValues (const juce::StringPairArray& values) const
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // Older versions left their temporary files visible.
    safefiles::removeStaleTemporaryFilesOf (file);

    // Same layout as juce::PropertiesFile's XML: a VALUE child per key, with "val" or an XML child.
    juce::XmlElement doc ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        auto value = values.getAllValues()[i];

        if (auto child = presetfile::parseText (value))
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", value);
    }

    // Checked on disk before it replaces the file: a full disk keeps the previous settings.
    if (presetfile::write (doc, file))
        return true;

    juce::Logger::writeToLog ("The settings could not be saved to " + file.getFullPathName() + ": the file was left as it was.");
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
    auto merged = readFileValues (file, ignoreCaseOfKeys);

    // Apply only what this process changed: other processes' keys stay as the file has them.
    for (auto& key : current.getAllKeys())
        if (! lastSynced.containsKey (key) || lastSynced[key] != current[key])
            merged.set (key, current[key]);

    for (auto& key : lastSynced.getAllKeys())
        if (! current.containsKey (key))
            merged.remove (juce::StringRef (key));

    if (! writeFileValues (merged))
        return false;

    {
        // Take in what other processes wrote, without marking anything as changed again.
        const juce::ScopedLock pl (properties->getLock());
        auto& live = properties->getAllProperties();

        for (auto& key : merged.getAllKeys())
            if (! current.containsKey (key) || current[key] == live[key])
                live.set (key, merged[key]);
    }

    lastSynced = merged;
    return true;
}
}
