#include "engine/WavetableFiles.h"

#include "engine/AudioFileHeader.h"
#include "engine/SplicedInputStream.h"
#include "engine/Wavetable.h"
#include "engine/WavetablePaths.h"

#include <cstring>
#include <limits>

namespace WavetableFiles
{
juce::String getWildcards()
{
    return "*.wav;*.aif;*.wave;*.aiff;*.aiff.rest;*.wave.rest;*.aif.rest;*.wav.rest";
}

bool isNamedAsWavetable (const juce::String& fileName)
{
    for (auto& pattern : juce::StringArray::fromTokens (getWildcards(), ";", {}))
        if (fileName.endsWithIgnoreCase (pattern.substring (1)))
            return true;

    return false;
}

namespace
{
std::unique_ptr<juce::FileInputStream> openRegularFile (const juce::File& file)
{
    // Only regular files are opened: a device or a pipe can block or never end.
    if (! WavetablePaths::isRegularFile (file))
        return nullptr;

    auto stream = std::make_unique<juce::FileInputStream> (file);
    return stream->openedOk() ? std::move (stream) : nullptr;
}
}

bool isWavetableFile (const juce::File& file)
{
    if (! isNamedAsWavetable (file.getFileName()))
        return false;

    auto stream = openRegularFile (file);

    if (stream == nullptr)
        return false;

    const auto reader = createWaveOrAiffReader (std::move (stream));
    return reader != nullptr && reader->sampleRate > 0.0 && reader->lengthInSamples == Wavetable::tableSize;
}

std::unique_ptr<juce::AudioFormatReader> createWaveOrAiffReader (std::unique_ptr<juce::InputStream> source)
{
    if (source == nullptr)
        return nullptr;

    auto header = AudioFileHeader::read (*source);

    if (header.format == AudioFileHeader::Format::none)
        return nullptr;

    auto spliced = std::make_unique<SplicedInputStream> (std::move (header.header), std::move (source), header.dataStart);
    std::unique_ptr<juce::AudioFormat> format;

    if (header.format == AudioFileHeader::Format::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    // The reader owns the stream once it opened; it deletes it when opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (spliced.release(), true));

    // A length the reader cannot count in an int (an RF64 or AIFF size below 0) would make it
    // write its reads outside the buffer.
    if (reader != nullptr && (reader->lengthInSamples < 0 || reader->lengthInSamples > std::numeric_limits<int>::max()))
        return nullptr;

    return reader;
}

std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file)
{
    auto stream = openRegularFile (file);

    if (stream == nullptr)
        return nullptr;

    char opening[4] {};
    const bool opened = stream->read (opening, 4) == 4 && stream->setPosition (0);

    if (! opened)
        return nullptr;

    std::unique_ptr<juce::AudioFormat> compressed;

    if (std::memcmp (opening, "fLaC", 4) == 0)
        compressed = std::make_unique<juce::FlacAudioFormat>();
    else if (std::memcmp (opening, "OggS", 4) == 0)
        compressed = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        return createWaveOrAiffReader (std::move (stream));

    // Their readers look for frames wherever the file leads them: never past the bound.
    auto bounded = std::make_unique<juce::SubregionStream> (stream.release(), 0, maxCompressedBytes, true);
    return std::unique_ptr<juce::AudioFormatReader> (compressed->createReaderFor (bounded.release(), true));
}
}
