// Wavetable files judged by their headers: every WAV and AIFF form loads as JUCE's readers read
// the whole file, hostile headers are refused without reading the file, and a huge file
// without a header costs a few bytes at start-up and when loaded.

#include "engine/AudioFileHeader.h"
#include "engine/Wavetable.h"
#include "engine/WavetableFiles.h"
#include "engine/WavetableLoader.h"

#include "unit/support/TestSupport.h"
#include "unit/support/WavetableFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

using namespace shardex::test;

namespace
{
constexpr int tableSize = Wavetable::tableSize;

std::vector<float> ramp (int numSamples)
{
    std::vector<float> samples ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = testSample (i);

    return samples;
}

/** Writes with JUCE's writer of the format: one channel of ramp (numSamples), or a layout. */
void writeWithJuce (juce::AudioFormat& format, const juce::File& file, int bits, int numSamples,
                    const juce::AudioChannelSet& layout = juce::AudioChannelSet::mono())
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (file.createOutputStream().release(), 48000.0, layout, bits, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFileName();

    const auto samples = ramp (numSamples);
    std::vector<const float*> channels ((size_t) layout.size(), samples.data());
    writer->writeFromFloatArrays (channels.data(), layout.size(), numSamples);
}

juce::MemoryBlock chunk (const char* tag, const juce::MemoryBlock& body, bool bigEndian = false, juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    const auto size = (int) (juce::uint32) (declaredSize >= 0 ? declaredSize : (juce::int64) body.getSize());
    bigEndian ? out.writeIntBigEndian (size) : out.writeInt (size);
    out.write (body.getData(), body.getSize());

    if (body.getSize() % 2 != 0)
        out.writeByte (0);

    return out.getMemoryBlock();
}

juce::MemoryBlock wavFormat (int tag, int channels, int bits, int sampleRate = 48000)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    return out.getMemoryBlock();
}

// Samples of ramp in little-endian 16-bit PCM (or 32-bit when asked).
juce::MemoryBlock pcm (int numSamples, int channels = 1, int bits = 16)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const auto x = (double) testSample (i);

            if (bits == 32)
                out.writeInt ((int) std::lround (x * 2147483647.0));
            else
                out.writeShort ((short) std::lround (x * 32767.0));
        }

    return out.getMemoryBlock();
}

juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> blocks)
{
    juce::MemoryOutputStream out;

    for (auto& b : blocks)
        out.write (b.getData(), b.getSize());

    return out.getMemoryBlock();
}

juce::MemoryBlock riff (std::initializer_list<juce::MemoryBlock> chunks, juce::int64 declaredSize = -1, const char* tag = "RIFF")
{
    const auto body = concat (chunks);
    juce::MemoryOutputStream out;
    out.write (tag, 4);
    out.writeInt ((int) (juce::uint32) (declaredSize >= 0 ? declaredSize : (juce::int64) body.getSize() + 4));
    out.write ("WAVE", 4);
    out.write (body.getData(), body.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock text (const char* s)
{
    return juce::MemoryBlock (s, std::strlen (s));
}

juce::MemoryBlock rf64 (int numSamples, juce::int64 declaredDataSize = -1)
{
    const auto data = pcm (numSamples);
    juce::MemoryOutputStream ds64;
    ds64.writeInt64 (4 + 36 + 24 + 8 + (juce::int64) data.getSize());
    ds64.writeInt64 (declaredDataSize != -1 ? declaredDataSize : (juce::int64) data.getSize());
    ds64.writeInt64 (numSamples);
    ds64.writeInt (0);

    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    const auto body = concat ({ chunk ("ds64", ds64.getMemoryBlock()), chunk ("fmt ", wavFormat (1, 1, 16)),
                                chunk ("data", data, false, 0xffffffff) });
    out.write (body.getData(), body.getSize());
    return out.getMemoryBlock();
}

// AIFC with a compression type: "sowt" (little-endian 16-bit) or "fl32" (big-endian floats),
// its samples after its format or ahead of it.
juce::MemoryBlock aifc (const char* compression, int numSamples, bool soundFirst = false)
{
    const bool isFloat = std::strcmp (compression, "fl32") == 0;
    juce::MemoryOutputStream common;
    common.writeShortBigEndian (1);
    common.writeIntBigEndian (numSamples);
    common.writeShortBigEndian (isFloat ? 32 : 16);
    const unsigned char rate48k[10] { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    common.write (rate48k, 10);
    common.write (compression, 4);
    common.writeByte (0);
    common.writeByte (0);

    juce::MemoryOutputStream sound;
    sound.writeIntBigEndian (0);
    sound.writeIntBigEndian (0);

    for (int i = 0; i < numSamples; ++i)
    {
        if (isFloat)
        {
            const auto x = testSample (i);
            juce::uint32 bits;
            std::memcpy (&bits, &x, 4);
            sound.writeIntBigEndian ((int) bits);
        }
        else
        {
            sound.writeShort ((short) std::lround (testSample (i) * 32767.0));
        }
    }

    juce::MemoryOutputStream version;
    version.writeIntBigEndian ((int) 0xa2805140);
    const auto commonChunk = chunk ("COMM", common.getMemoryBlock(), true), soundChunk = chunk ("SSND", sound.getMemoryBlock(), true);
    const auto body = concat ({ text ("AIFC"), chunk ("FVER", version.getMemoryBlock(), true), soundFirst ? soundChunk : commonChunk,
                                soundFirst ? commonChunk : soundChunk });
    return concat ({ text ("FORM"), [&] { juce::MemoryOutputStream n; n.writeIntBigEndian ((int) body.getSize()); return n.getMemoryBlock(); }(),
                     body });
}

void write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** The table as the plug-in read it before files were judged by their headers: the first
    reader of the basic formats that opens the whole file, else raw floats. */
std::vector<float> readAsEveryReaderDid (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioBuffer<float> table (1, tableSize);
    table.clear();

    // Every reader in turn, whatever the file's extension.
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::make_unique<juce::FileInputStream> (file)));
    const bool usable = reader != nullptr && reader->sampleRate > 0.0 && reader->lengthInSamples >= 1
                        && reader->lengthInSamples <= std::numeric_limits<int>::max();

    if (usable)
    {
        if (! reader->read (&table, 0, tableSize, 0, true, true))
            table.clear();
    }
    else
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        std::memcpy (table.getWritePointer (0), bytes.getData(), juce::jmin (bytes.getSize() / 4 * 4, (size_t) tableSize * 4));
    }

    Wavetable::makeSafe (table.getWritePointer (0), tableSize);
    return { table.getReadPointer (0), table.getReadPointer (0) + tableSize };
}

/** The raw-float reading of the file's first bytes. */
std::vector<float> rawFloatsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    std::vector<float> table ((size_t) tableSize, 0.0f);
    std::memcpy (table.data(), bytes.getData(), juce::jmin (bytes.getSize() / 4 * 4, (size_t) tableSize * 4));
    Wavetable::makeSafe (table.data(), tableSize);
    return table;
}

std::vector<float> loaded (WavetableCache& cache, const juce::File& file)
{
    auto wt = getCachedWavetable (cache, file.getFullPathName());
    EXPECT_TRUE (wt->waitUntilFinished (20000)) << file.getFileName();
    auto* p = wt->getSamples().getReadPointer (0);
    return { p, p + tableSize };
}

/** Bytes read by read calls so far: of the calling thread, or of the whole process. */
juce::int64 bytesRead (bool thisThreadOnly)
{
    std::ifstream io (thisThreadOnly ? "/proc/thread-self/io" : "/proc/self/io");
    std::string key;
    juce::int64 value = 0;

    while (io >> key >> value)
        if (key == "rchar:")
            return value;

    ADD_FAILURE() << "no I/O counters";
    return 0;
}

/** A file of that many zero bytes that takes no room on the disk. */
void makeSparseFile (const juce::File& file, juce::int64 size)
{
    ASSERT_TRUE (file.create());
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
}

class WavetableFile : public ::testing::Test
{
protected:
    ScopedTestFolders folders;
    juce::File waves = folders.root.getChildFile ("waves");
};
}

TEST_F (WavetableFile, EveryFormOfWavAndAiffLoadsAsBeforeAndHostileHeadersAreRefused)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const auto f = [this] (const char* name) { return waves.getChildFile (name); };

    writeWithJuce (wav, f ("pcm8.wav"), 8, tableSize);
    writeWithJuce (wav, f ("pcm16.wav"), 16, tableSize);
    writeWithJuce (wav, f ("pcm24.wav"), 24, tableSize);
    writeWithJuce (wav, f ("float32.wave"), 32, tableSize);
    writeWithJuce (wav, f ("extensible24.wav"), 24, tableSize, juce::AudioChannelSet::stereo());
    writeWithJuce (wav, f ("extensible-float.wav"), 32, tableSize, juce::AudioChannelSet::create5point1());
    writeWithJuce (aiff, f ("aiff8.aif"), 8, tableSize);
    writeWithJuce (aiff, f ("aiff16.aiff"), 16, tableSize);
    writeWithJuce (aiff, f ("aiff24.aif"), 24, tableSize);
    writeWithJuce (flac, f ("flac-inside.wav"), 16, tableSize);
    write (f ("pcm32.wav"), riff ({ chunk ("fmt ", wavFormat (1, 1, 32)), chunk ("data", pcm (tableSize, 1, 32)) }));
    write (f ("rf64.wav"), rf64 (tableSize));
    write (f ("rf64-size-below-zero.wav"), rf64 (tableSize, (juce::int64) 0xa906000000001000));
    write (f ("aifc-sowt.aiff"), aifc ("sowt", tableSize));
    write (f ("aifc-float.aif"), aifc ("fl32", tableSize));
    write (f ("aifc-sound-first.aiff"), aifc ("sowt", tableSize, true));

    // Chunks the readers know and others around the ones that matter; one after the samples
    // that claims far more than the file holds.
    write (f ("chunks-around.wav"),
           riff ({ chunk ("JUNK", juce::MemoryBlock (28, true)), chunk ("bext", juce::MemoryBlock (602, true)),
                   chunk ("fmt ", wavFormat (1, 2, 16)), chunk ("fact", juce::MemoryBlock (4, true)),
                   chunk ("LIST", concat ({ text ("INFO"), chunk ("ISFT", juce::MemoryBlock ("test", 5)) })),
                   chunk ("data", pcm (tableSize, 2)),
                   chunk ("iXML", text ("<x/>"), false, 0x7ffffff0) }));

    // Written as a stream: the sizes that were never filled in.
    write (f ("streamed.wav"), riff ({ chunk ("fmt ", wavFormat (1, 1, 16)), chunk ("data", pcm (tableSize)) }, 0xffffffff));
    write (f ("open-data.wav"), riff ({ chunk ("fmt ", wavFormat (1, 1, 16)), chunk ("data", pcm (tableSize), false, 0xffffffff) }));

    // Says 2048 samples, holds 1000: the rest reads as zeros, as it did.
    write (f ("truncated.wav"), riff ({ chunk ("fmt ", wavFormat (1, 1, 16)), chunk ("data", pcm (1000), false, tableSize * 2) }));

    // A chunk before the format that leaves the file: the walk ends there.
    write (f ("leaves-the-file.wav"),
           riff ({ chunk ("JUNK", juce::MemoryBlock (16, true), false, 0x7ffffff0), chunk ("fmt ", wavFormat (1, 1, 16)),
                   chunk ("data", pcm (tableSize)) }));

    // 2048 frames of 2000 channels: larger than the readers' buffer, whose read never ends.
    write (f ("wide-frames.wav"), riff ({ chunk ("fmt ", wavFormat (1, 2000, 32)), chunk ("data", pcm (16), false, tableSize * 8000) }));

    // An extensible format of 1000 channels: more than the reader's channel sets name.
    juce::MemoryOutputStream manyChannels;
    manyChannels << wavFormat (0xfffe, 1000, 8);
    manyChannels.writeShort (22);
    manyChannels.writeShort (8);
    manyChannels.writeInt (0);
    manyChannels.write ("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    write (f ("many-channels.wav"), riff ({ chunk ("fmt ", manyChannels.getMemoryBlock()), chunk ("data", pcm (16), false, tableSize * 1000) }));

    write (f ("short-format.wav"), riff ({ chunk ("fmt ", juce::MemoryBlock (8, true)), chunk ("data", pcm (tableSize)) }));
    write (f ("data-first.wav"), riff ({ chunk ("data", pcm (tableSize)), chunk ("fmt ", wavFormat (1, 1, 16)) }));
    write (f ("ogg-inside.wav"), riff ({ chunk ("fmt ", wavFormat (0x674f, 1, 16)), chunk ("data", pcm (tableSize)) }));
    write (f ("rifx.wav"), riff ({ chunk ("fmt ", wavFormat (1, 1, 16)), chunk ("data", pcm (tableSize)) }, -1, "RIFX"));
    write (f ("headerless.wav"), pcm (tableSize));

    enum class Load { asBefore, rawFloats };
    struct Case { const char* name; bool isWavetable; Load load; };
    const Case cases[] = {
        { "pcm8.wav", true, Load::asBefore },             { "pcm16.wav", true, Load::asBefore },
        { "pcm24.wav", true, Load::asBefore },            { "pcm32.wav", true, Load::asBefore },
        { "float32.wave", true, Load::asBefore },         { "extensible24.wav", true, Load::asBefore },
        { "extensible-float.wav", true, Load::asBefore }, { "rf64.wav", true, Load::asBefore },
        { "aiff8.aif", true, Load::asBefore },            { "aiff16.aiff", true, Load::asBefore },
        { "aiff24.aif", true, Load::asBefore },           { "aifc-sowt.aiff", true, Load::asBefore },
        { "aifc-float.aif", true, Load::asBefore },       { "aifc-sound-first.aiff", true, Load::asBefore },
        { "chunks-around.wav", true, Load::asBefore },
        { "streamed.wav", true, Load::asBefore },         { "truncated.wav", true, Load::asBefore },
        { "open-data.wav", false, Load::asBefore },       { "leaves-the-file.wav", false, Load::asBefore },
        { "data-first.wav", false, Load::asBefore },      { "rifx.wav", false, Load::asBefore },
        { "rf64-size-below-zero.wav", false, Load::asBefore },
        { "headerless.wav", false, Load::asBefore },       { "short-format.wav", false, Load::asBefore },
        { "ogg-inside.wav", false, Load::asBefore },
        // Audio of another format is not a WAV file, though a table saved with it still loads.
        { "flac-inside.wav", false, Load::asBefore },
        // Listed before: the first one's loading never finished, the second set off an
        // assertion in the reader.
        { "wide-frames.wav", false, Load::rawFloats },    { "many-channels.wav", false, Load::rawFloats },
    };

    WavetableCache cache;

    for (auto& c : cases)
    {
        const auto file = f (c.name);
        ASSERT_TRUE (file.existsAsFile()) << c.name;
        EXPECT_EQ (WavetableLoader::isWavetableFile (file), c.isWavetable) << c.name;

        const auto expected = c.load == Load::asBefore ? readAsEveryReaderDid (file) : rawFloatsOf (file);
        EXPECT_EQ (loaded (cache, file), expected) << c.name;
    }

    // The listing and the load agree on the samples the file holds.
    EXPECT_NE (loaded (cache, f ("pcm16.wav")), std::vector<float> ((size_t) tableSize, 0.0f));
    EXPECT_EQ (loaded (cache, f ("truncated.wav"))[1500], 0.0f);
}

TEST_F (WavetableFile, EveryShippedTableIsAWavetableAndLoadsAsBefore)
{
    const auto shipped = juce::File (SHARDEX_SOURCE_DIR).getSiblingFile ("data/system/presets/waves");
    const auto files = shipped.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_GE (files.size(), 10);
    WavetableCache cache;

    for (auto& file : files)
    {
        EXPECT_TRUE (WavetableLoader::isWavetableFile (file)) << file.getFileName();
        EXPECT_EQ (loaded (cache, file), readAsEveryReaderDid (file)) << file.getFileName();
    }
}

TEST_F (WavetableFile, AHugeFileWithoutAHeaderCostsAFewBytesAtStartUpAndWhenLoaded)
{
    // Sorted ahead of the table, so the start-up judges it before finding the first table.
    const auto huge = waves.getChildFile ("0 no header.wav");
    makeSparseFile (huge, (juce::int64) 2 << 30);
    writePcmWav (waves.getChildFile ("bell.wav"), tableSize);
    makeSparseFile (waves.getChildFile ("zero header.wav"), (juce::int64) 2 << 30);
    write (waves.getChildFile ("zz bogus header.wav"),
           riff ({ chunk ("fmt ", wavFormat (1, 1, 16)), chunk ("data", pcm (64), false, 0xfffffff0) }, 0xffffffff));

    const auto restored = folders.root.getChildFile ("restored");
    const auto processBefore = bytesRead (false);
    const auto threadBefore = bytesRead (true);

    WavetableLoader loader;
    loader.setUpFolders (waves, restored);

    // The thread that creates the plug-in reads the headers of the files up to the first table.
    EXPECT_LT (bytesRead (true) - threadBefore, 16 * 1024);
    EXPECT_EQ (loader.getCurrentWavetable()->getPath(), waves.getChildFile ("bell.wav").getFullPathName());

    ASSERT_TRUE (loader.waitUntilPreloaded (20000));
    ASSERT_TRUE (loader.getCurrentWavetable()->waitUntilFinished (20000));
    EXPECT_EQ (loader.findWavetableFiles(), juce::Array<juce::File> { waves.getChildFile ("bell.wav") });
    EXPECT_EQ (loader.getCache().getNumWavetablesMade(), 1);

    // A state may still name the file: its loading reads a table's worth of raw floats.
    const auto wt = getCachedWavetable (loader.getCache(), huge.getFullPathName());
    ASSERT_TRUE (wt->waitUntilFinished (20000));
    EXPECT_TRUE (wt->hasLoaded());
    EXPECT_EQ (std::vector<float> (wt->getSamples().getReadPointer (0), wt->getSamples().getReadPointer (0) + tableSize),
               std::vector<float> ((size_t) tableSize, 0.0f));

    EXPECT_LT (bytesRead (false) - processBefore, 256 * 1024);
}
