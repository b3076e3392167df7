// The bytes of a wavetable file: its header is judged by AudioFileHeader, which must read no
// more than its bound, and JUCE's reader of the format it finds reads a table from it, as the
// listing and the loading thread do.

#include "Harness.h"

#include "engine/AudioFileHeader.h"
#include "engine/Wavetable.h"
#include "engine/WavetableFiles.h"

#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace
{
/** Counts the bytes read through it. */
class CountingStream : public juce::InputStream
{
public:
    explicit CountingStream (juce::InputStream& s) : source (s) {}

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 p) override { return source.setPosition (p); }

    int read (void* dest, int numBytes) override
    {
        const auto n = source.read (dest, numBytes);
        bytesRead += juce::jmax (0, n);
        return n;
    }

    juce::int64 bytesRead = 0;

private:
    juce::InputStream& source;
};
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    shardex::harness::startEnvironment();
    shardex::harness::atExit ([] {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    {
        juce::MemoryInputStream bytes (data, size, false);
        CountingStream counted (bytes);
        AudioFileHeader::read (counted);

        if (counted.bytesRead > AudioFileHeader::mostBytesRead)
        {
            std::fprintf (stderr, "The header was judged by %lld bytes\n", (long long) counted.bytesRead);
            std::abort();
        }
    }

    auto reader = WavetableFiles::createWaveOrAiffReader (std::make_unique<juce::MemoryInputStream> (data, size, false));

    if (reader != nullptr)
    {
        juce::AudioBuffer<float> table (1, Wavetable::tableSize);
        reader->read (&table, 0, Wavetable::tableSize, 0, true, true);
        Wavetable::makeSafe (table.getWritePointer (0), Wavetable::tableSize);
    }

    return 0;
}
