#include "engine/Wavetable.h"

#include "engine/WaveformOutline.h"
#include "engine/WavetableFiles.h"
#include "engine/WavetablePaths.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Restored copies hold at most one table of raw floats: nothing past it is ever used.
constexpr int maxRawBytes = Wavetable::tableSize * (int) sizeof (float);
}

Wavetable::Wavetable (const juce::String& p)
    : juce::Thread ("WavetableThread"), path (p)
{
    samples.setSize (1, tableSize);
    samples.clear();
}

Wavetable::~Wavetable()
{
    stopThread (10000);
}

void Wavetable::startLoading()
{
    startThread();
}

bool Wavetable::waitUntilFinished (int timeoutMilliseconds) const
{
    // On the loading thread the wait could only run out.
    jassert (juce::Thread::getCurrentThread() != this);

    if (hasFinishedLoading())
        return true;

    finishedEvent.wait (timeoutMilliseconds);
    return hasFinishedLoading();
}

void Wavetable::run()
{
    if (threadShouldExit())
        return finish();

    auto file = WavetablePaths::fileForPath (path);
    // Only regular files are opened: a device, a pipe or a folder never reaches a reader.
    const bool regular = WavetablePaths::isRegularFile (file);
    missingFile = ! regular && ! file.exists();

    if (regular && ! readWithAudioReader (file))
    {
        if (threadShouldExit())
            return finish();

        readRawFloats (file);
    }

    if (threadShouldExit())
        return finish();

    // One NaN would make the engine's output NaN for good; a huge value, a huge peak.
    makeSafe (samples.getWritePointer (0), tableSize);

    createWaveformOutlinePath (thumbnail, samples.getReadPointer (0), tableSize, thumbnailWidth, (float) thumbnailHeight);

    if (threadShouldExit())
        return finish();

    finish();
    listeners.call ([this] (Listener& l) { l.wavetableLoaded (*this); });
}

void Wavetable::makeSafe (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-1.0f, 1.0f, samples[i]) : 0.0f;
}

void Wavetable::finish()
{
    finished.store (true, std::memory_order_release);
    finishedEvent.signal();
}

bool Wavetable::readWithAudioReader (const juce::File& file)
{
    // Judged by its first bytes, so an unknown file never reaches a reader that would search
    // all of it for a frame.
    const auto reader = WavetableFiles::createReader (file);

    if (reader == nullptr)
        return false;

    const bool usable = reader->sampleRate > 0.0
                        && (float) reader->sampleRate > 0.0f
                        && reader->lengthInSamples >= 1
                        && reader->lengthInSamples <= std::numeric_limits<int>::max();

    if (! usable)
        return false;

    // Only the first channel lands in the one-channel buffer; past the file's end stays zero.
    if (! reader->read (&samples, 0, tableSize, 0, true, true))
        samples.clear();

    loadedPath = path;
    return true;
}

bool Wavetable::readRawFloats (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    char bytes[maxRawBytes];
    const auto numRead = stream.read (bytes, maxRawBytes);

    if (numRead < 0 || threadShouldExit())
        return false;

    auto* dest = samples.getWritePointer (0);

    for (int i = 0; i < numRead / 4; ++i)
    {
        auto bits = juce::ByteOrder::littleEndianInt (bytes + 4 * i);
        std::memcpy (dest + i, &bits, sizeof (float));
    }

    loadedPath = path;
    return true;
}

//==============================================================================
juce::String WavetableCache::keyFor (const juce::String& path)
{
    // A restored copy "x.wav.rest" is filed under "x.wav".
    if (path.endsWithIgnoreCase (".rest"))
        return path.dropLastCharacters (5);

    return path;
}

Wavetable::Ptr WavetableCache::getWavetable (const juce::String& path)
{
    const auto key = keyFor (path);
    const juce::ScopedLock sl (lock);

    if (byKey.contains (key))
    {
        auto existing = byKey[key];

        // Made while the file was missing: try again once there is a file to read.
        if (! (existing->fileWasMissing() && WavetablePaths::isRegularFile (WavetablePaths::fileForPath (path))))
            return existing;
    }

    Wavetable::Ptr made (new Wavetable (path));
    made->startLoading();
    byKey.set (key, made);
    allWavetables.add (made);
    return made;
}

int WavetableCache::getNumWavetablesMade() const
{
    const juce::ScopedLock sl (lock);
    return allWavetables.size();
}

Wavetable::Ptr getCachedWavetable (WavetableCache& cache, const juce::String& path)
{
    return cache.getWavetable (path);
}
