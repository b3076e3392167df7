#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>

class WavetableCache;

/**
    One cycle of 2048 samples read from a file, loaded once on a thread of its own.

    Made only by the process-wide WavetableCache, which starts the loading at once. Until the
    loading has ended the samples, loaded path and thumbnail belong to the loading thread;
    hasFinishedLoading() (acquire) tells other threads when they may read them.
*/
class Wavetable : public juce::ReferenceCountedObject,
                  private juce::Thread
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Wavetable>;

    struct Listener
    {
        virtual ~Listener() = default;
        /** Called on the loading thread when the loading has ended, successful or not. */
        virtual void wavetableLoaded (Wavetable&) = 0;
    };

    static constexpr int tableSize = 2048;
    static constexpr int thumbnailWidth = 50;
    static constexpr int thumbnailHeight = 25;

    ~Wavetable() override;

    /** Makes samples from outside safe for the engine: non-finite ones become 0, the rest is
        limited to -1...1, the range an audio file holds at full scale. Every wavetable is made
        so once loaded, whatever its source (a file, a state's or a preset's samples). */
    static void makeSafe (float* samples, int numSamples) noexcept;

    void addListener (Listener* l)      { listeners.add (l); }
    void removeListener (Listener* l)   { listeners.remove (l); }

    /** The file the wavetable was made for, as requested (may be a restored copy). */
    const juce::String& getPath() const noexcept { return path; }

    bool hasFinishedLoading() const noexcept { return finished.load (std::memory_order_acquire); }

    /** True once loading has ended with samples read from the file. */
    bool hasLoaded() const noexcept { return hasFinishedLoading() && loadedPath.isNotEmpty(); }

    /** Empty while loading and after a failed load, else the path. */
    juce::String getLoadedPath() const { return hasFinishedLoading() ? loadedPath : juce::String(); }

    /** Waits for the end of loading; true when it has ended. Not on the loading thread. */
    bool waitUntilFinished (int timeoutMilliseconds) const;

    /** Valid only once hasFinishedLoading() returned true. */
    const juce::AudioBuffer<float>& getSamples() const noexcept { return samples; }
    const juce::Path& getThumbnail() const noexcept { return thumbnail; }

    /** True when the loading found no file at the path (the cache then tries again once the
        file exists). */
    bool fileWasMissing() const noexcept { return hasFinishedLoading() && missingFile; }

private:
    friend class WavetableCache;

    explicit Wavetable (const juce::String& path);
    void startLoading();
    void run() override;

    /** Reads the file through the audio reader its first bytes call for (see
        WavetableFiles::createReader); false when none fits. */
    bool readWithAudioReader (const juce::File& file);
    /** Reads the file's first bytes as raw little-endian floats (restored copies). */
    bool readRawFloats (const juce::File& file);
    void finish();

    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
    const juce::String path;
    juce::String loadedPath;
    juce::Path thumbnail;
    juce::AudioBuffer<float> samples;
    bool missingFile = false;
    std::atomic<bool> finished { false };
    juce::WaitableEvent finishedEvent { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Wavetable)
};

/**
    Every wavetable of the process, one per file, shared by all plug-in instances through a
    juce::SharedResourcePointer: the first holder creates it, the last one deletes it.

    Entries stay for the cache's life, except that a wavetable whose file was missing is made
    again once the file exists (a restored copy written later, a file put back).
*/
class WavetableCache
{
public:
    WavetableCache() = default;
    ~WavetableCache() = default;

    /** The wavetable for the path, made and started when there is none (or the one there
        found no file that now exists). A restored copy "x.wav.rest" shares the key "x.wav". */
    Wavetable::Ptr getWavetable (const juce::String& path);

    /** Number of wavetables made so far. */
    int getNumWavetablesMade() const;

    static juce::String keyFor (const juce::String& path);

private:
    juce::CriticalSection lock;
    juce::ReferenceCountedArray<Wavetable> allWavetables;
    juce::HashMap<juce::String, Wavetable::Ptr> byKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableCache)
};

Wavetable::Ptr getCachedWavetable (WavetableCache& cache, const juce::String& path);
