#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace shardex::test
{
/** A recognisable signal: sample i of channel c. */
inline float testSample (int i, int channel = 0)
{
    return channel == 0 ? 0.5f * std::sin ((float) i * 0.01f) + 0.001f * (float) (i % 7)
                        : -0.25f;
}

/** Writes a 16-bit PCM WAV file by hand, so the header may say anything (sample rate 0...).
    Sample i of channel c is testSample (i, c), quantised. */
inline void writePcmWav (const juce::File& file, int numSamples, int numChannels = 1, int sampleRate = 48000)
{
    juce::MemoryOutputStream out;
    const int dataBytes = numSamples * numChannels * 2;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) numChannels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * numChannels * 2);
    out.writeShort ((short) (numChannels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (dataBytes);

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            out.writeShort ((short) juce::roundToInt (testSample (i, c) * 32767.0f));

    file.getParentDirectory().createDirectory();
    file.replaceWithData (out.getData(), out.getDataSize());
}

/** The value a 16-bit file written by writePcmWav reads back as. */
inline float quantised (int i, int channel = 0)
{
    return (float) juce::roundToInt (testSample (i, channel) * 32767.0f) / 32768.0f;
}

/** Writes 32-bit float WAV with JUCE's writer. */
inline void writeFloatWav (const juce::File& file, const std::vector<float>& samples, double sampleRate = 48000.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (file.createOutputStream().release(), sampleRate, 1, 32, {}, 0));
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

/** Raw little-endian floats, as a restored copy holds them. */
inline void writeRawFloats (const juce::File& file, const std::vector<float>& samples)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (samples.data(), samples.size() * sizeof (float));
}
}
