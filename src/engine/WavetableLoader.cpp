#include "engine/WavetableLoader.h"

#include "engine/WavetableFiles.h"
#include "engine/WavetablePaths.h"
#include "core/platform/FolderScan.h"
#include "core/ThreadRules.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using WavetablePaths::fileForPath;
using WavetablePaths::isInsideFolder;
using WavetablePaths::isRegularFile;

namespace
{
const char* const restSuffix = ".rest";
const char* const base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// Creates the file only when nothing (not even a dangling link) is there, never following a
// link, and writes all the bytes.
bool writeNewFile (const juce::File& file, const void* data, size_t numBytes)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    auto* bytes = static_cast<const char*> (data);
    size_t written = 0;

    while (written < numBytes)
    {
        const auto n = ::write (fd, bytes + written, numBytes - written);

        if (n <= 0)
            break;

        written += (size_t) n;
    }

    ::close (fd);

    if (written == numBytes)
        return true;

    file.deleteFile();
    return false;
}
}

WavetableLoader::WavetableLoader (juce::CriticalSection* lock)
    : corvel::PresetStateManager ("MorphWavetable", "wavetable"), stateLock (lock)
{
}

WavetableLoader::~WavetableLoader()
{
    // Waits for a loading thread that is telling us right now, so it cannot reach a
    // half-destroyed loader.
    stopListening();
    cancelPendingUpdate();
    setCurrent (nullptr);
    unresolved = {};
}

Wavetable::Ptr WavetableLoader::getCurrentWavetable() const
{
    jassert (! corvel::threadrules::isAudioThread());

    const juce::SpinLock::ScopedLockType sl (currentLock);
    return current;
}

juce::String WavetableLoader::getWavetableWildcards()
{
    return WavetableFiles::getWildcards();
}

bool WavetableLoader::isWavetableFile (const juce::File& file)
{
    return WavetableFiles::isWavetableFile (file);
}

juce::String WavetableLoader::getRestoredCopyPath (const juce::String& path) const
{
    const auto file = fileForPath (path);
    const auto waves = fileForPath (wavesFolder);
    const auto restored = fileForPath (restoredFolder);

    if (file == juce::File() || waves == juce::File() || restored == juce::File())
        return {};

    const auto relative = file.getRelativePathFrom (waves);

    // A file outside the waves folder has no place in the restored folder.
    if (! WavetablePaths::isSafeRelativePath (relative))
        return {};

    const auto copy = restored.getChildFile (relative + restSuffix);

    if (! isInsideFolder (copy, restored))
        return {};

    return copy.getFullPathName();
}

juce::String WavetableLoader::currentLoadedPath() const
{
    return current != nullptr ? current->getLoadedPath() : juce::String();
}

void WavetableLoader::loadWavetable (const juce::String& path, juce::UndoManager* undoManager)
{
    const juce::ScopedLock sl (getEditLock());

    if (current != nullptr && current->hasFinishedLoading() && WavetablePaths::samePath (current->getLoadedPath(), path))
        return;

    if (undoManager != nullptr)
    {
        undoManager->perform (new LoadWavetableAction (*this, path, currentLoadedPath()));
        return;
    }

    const auto resolved = isRegularFile (fileForPath (path)) ? path : getRestoredCopyPath (path);

    setCurrent (getCachedWavetable (*cache, resolved));
    sendStateChanged();

    if (current->hasFinishedLoading())
    {
        notifyCurrentChanged();
        return;
    }

    current->addListener (this);
    listenedTo = current;

    // It may have ended between the first look and the registration.
    if (current->hasFinishedLoading())
        notifyCurrentChanged();
}

void WavetableLoader::setCurrent (Wavetable::Ptr newCurrent)
{
    if (newCurrent == current)
        return;

    stopListening();

    {
        const juce::SpinLock::ScopedLockType sl (currentLock);
        std::swap (current, newCurrent);
    }

    // The one replaced goes outside the pointer's lock.
    newCurrent = nullptr;
}

juce::Array<juce::File> WavetableLoader::findFilesNamedAsWavetables() const
{
    const auto folder = fileForPath (wavesFolder);

    if (folder == juce::File())
        return {};

    // Hidden files count, as they always have; links are followed as every walk follows them
    // (a table or a folder of them linked in from elsewhere is listed). The names are matched
    // without regard to case ("BELL.WAV"): the walk's own wildcards would match case as this
    // file system does.
    corvel::folderscan::Options options;
    options.includeHidden = true;
    auto files = corvel::folderscan::findFilesSorted (folder, options);

    files.removeIf ([] (const juce::File& f) { return ! WavetableFiles::isNamedAsWavetable (f.getFileName()); });
    return files;
}

juce::Array<juce::File> WavetableLoader::findWavetableFiles() const
{
    jassert (corvel::threadrules::isMessageThread());

    auto files = findFilesNamedAsWavetables();
    files.removeIf ([] (const juce::File& f) { return ! isWavetableFile (f); });
    return files;
}

void WavetableLoader::setUpFolders (const juce::File& waves, const juce::File& restored)
{
    const juce::ScopedLock sl (getEditLock());
    releaseCurrentWavetable();
    setWavesFolder (waves);
    auto files = findFilesNamedAsWavetables();

    // The start-up table is the first wavetable in order: usually the first file judged.
    int first = 0;

    while (first < files.size() && ! isWavetableFile (files.getReference (first)))
        ++first;

    loadWavetable (first < files.size() ? files.getReference (first).getFullPathName() : juce::String(), nullptr);
    setRestoredFolder (restored);

    // Every other table starts loading too, so the menu finds its thumbnails ready.
    files.removeRange (0, first + 1);
    preloader.start (std::move (files));
}

void WavetableLoader::releaseCurrentWavetable()
{
    const juce::ScopedLock sl (getEditLock());
    setCurrent (nullptr);
}

void WavetableLoader::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
}

void WavetableLoader::notifyCurrentChanged()
{
    sendChangeMessage();
    triggerAsyncUpdate();
}

void WavetableLoader::handleAsyncUpdate()
{
    if (onCurrentChanged)
        onCurrentChanged();
}

void WavetableLoader::wavetableLoaded (Wavetable&)
{
    notifyCurrentChanged();
}

//==============================================================================
void WavetableLoader::saveState (juce::XmlElement& element)
{
    const juce::ScopedLock sl (getEditLock());

    if (current == nullptr)
        return;

    current->waitUntilFinished (saveWaitMilliseconds);

    if (current->hasLoaded())
    {
        const auto loaded = juce::File (current->getLoadedPath());
        const auto restored = fileForPath (restoredFolder);
        const bool isRestoredCopy = restored != juce::File() && loaded.isAChildOf (restored);
        const auto& samples = current->getSamples();

        element.setAttribute ("path", loaded.getRelativePathFrom (isRestoredCopy ? restored : fileForPath (wavesFolder)));
        element.setAttribute ("size", samples.getNumSamples());
        element.setAttribute ("data", juce::MemoryBlock (samples.getReadPointer (0), (size_t) samples.getNumSamples() * sizeof (float))
                                          .toBase64Encoding());
        return;
    }

    // No samples of its own (its file and its data were unusable): hand on what the loaded
    // state held rather than zeros.
    if (current == unresolved.wavetable)
    {
        element.setAttribute ("path", unresolved.path);

        juce::MemoryBlock data;
        if (decodeData (unresolved.data, data))
        {
            element.setAttribute ("size", (int) (data.getSize() / sizeof (float)));
            element.setAttribute ("data", unresolved.data);
        }
    }
}

void WavetableLoader::addNamesRead (corvel::XmlNamesRead& names) const
{
    names.add ({ "path", "data" });
}

void WavetableLoader::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (getEditLock());
    const auto relative = element.getStringAttribute ("path");

    if (relative.isEmpty())
        return;

    // Presets travel between users: a path that leaves the waves folder is refused.
    const auto waves = fileForPath (wavesFolder);

    if (! WavetablePaths::isSafeRelativePath (relative) || waves == juce::File())
        return;

    auto file = waves.getChildFile (relative);

    if (file.hasFileExtension (restSuffix))
        file = file.getSiblingFile (file.getFileNameWithoutExtension());

    // Inside the waves folder as written: links the user made there are followed, as the
    // folder's scan follows them. A loop of links names nothing.
    if (file.isDirectory() || ! WavetablePaths::isBelowAsWritten (file, waves) || WavetablePaths::resolveLinks (file) == juce::File())
        return;

    const auto dataText = element.getStringAttribute ("data");

    if (! isRegularFile (file))
    {
        const auto copy = fileForPath (getRestoredCopyPath (file.getFullPathName()));
        juce::MemoryBlock data;

        if (copy != juce::File() && ! isRegularFile (copy) && decodeData (dataText, data))
            writeRestoredCopy (copy, data);
    }

    loadWavetable (file.getFullPathName(), nullptr);

    unresolved.wavetable = current;
    unresolved.path = relative;
    unresolved.data = dataText;
}

bool WavetableLoader::writeRestoredCopy (const juce::File& copy, const juce::MemoryBlock& data) const
{
    const auto restored = fileForPath (restoredFolder);

    if (restored == juce::File() || ! isInsideFolder (copy, restored))
        return false;

    if (! copy.getParentDirectory().createDirectory())
        return false;

    // Again now that the folders exist: none of them may lead elsewhere.
    if (! isInsideFolder (copy, restored))
        return false;

    const auto numFloats = juce::jmin (data.getSize() / sizeof (float), (size_t) Wavetable::tableSize);

    // The copy on disk holds what the engine may play: little-endian floats, made safe.
    juce::MemoryBlock safe (data.getData(), numFloats * sizeof (float));
    auto* bytes = static_cast<char*> (safe.getData());

    for (size_t i = 0; i < numFloats; ++i)
    {
        auto bits = juce::ByteOrder::littleEndianInt (bytes + 4 * i);
        float sample;
        std::memcpy (&sample, &bits, sizeof (float));
        Wavetable::makeSafe (&sample, 1);
        std::memcpy (&bits, &sample, sizeof (float));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (bytes + 4 * i, &bits, sizeof (float));
    }

    return writeNewFile (copy, safe.getData(), safe.getSize());
}

bool WavetableLoader::decodeData (const juce::String& text, juce::MemoryBlock& dest)
{
    const int dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > 5)
        return false;

    const auto countText = text.substring (0, dot);

    if (! countText.containsOnly ("0123456789"))
        return false;

    const int count = countText.getIntValue();

    if (count < 1 || count > maxDataBytes)
        return false;

    const auto characters = text.substring (dot + 1);

    if (! characters.containsOnly (base64Alphabet))
        return false;

    // Six bits per character: enough of them to reach into the last byte, none wholly past it.
    const auto numBits = (juce::int64) characters.length() * 6;

    if (numBits <= (juce::int64) (count - 1) * 8 || numBits >= (juce::int64) count * 8 + 6)
        return false;

    juce::MemoryBlock decoded;

    if (! decoded.fromBase64Encoding (text) || (int) decoded.getSize() != count)
        return false;

    dest = std::move (decoded);
    return true;
}

//==============================================================================
WavetableLoader::LoadWavetableAction::LoadWavetableAction (WavetableLoader& l, const juce::String& newP, const juce::String& oldP)
    : loader (l), newPath (newP), oldPath (oldP)
{
}

bool WavetableLoader::LoadWavetableAction::perform()
{
    loader.loadWavetable (newPath, nullptr);
    return true;
}

bool WavetableLoader::LoadWavetableAction::undo()
{
    loader.loadWavetable (oldPath, nullptr);
    return true;
}
