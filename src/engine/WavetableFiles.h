#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/**
    What makes a file a wavetable, and the readers that read one. A file is judged by its
    first bytes alone: a file of any size without an audio header, or with a hostile one,
    costs a few hundred bytes read, and no file is handed to every reader in turn (a reader
    that does not know the format may read the whole file looking for it).

    Any thread; each call opens the file afresh.
*/
namespace WavetableFiles
{
/** The wavetable names: "*.wav;*.aif;*.wave;*.aiff;*.aiff.rest;*.wave.rest;*.aif.rest;*.wav.rest". */
juce::String getWildcards();

/** A name that ends with one of getWildcards' patterns, in any letter case. */
bool isNamedAsWavetable (const juce::String& fileName);

/** Named as a wavetable, a regular file, and a WAV or AIFF file whose header gives a sample
    rate above 0 and exactly 2048 samples. */
bool isWavetableFile (const juce::File& file);

/** A reader of a WAV or AIFF stream judged by its header (AudioFileHeader), which reads only
    the stream's sample data from then on; nullptr for anything else, and for a length that
    does not fit an int. */
std::unique_ptr<juce::AudioFormatReader> createWaveOrAiffReader (std::unique_ptr<juce::InputStream> source);

/** For loading a wavetable: a WAV or AIFF file as createWaveOrAiffReader reads it, or a FLAC
    or Ogg Vorbis file known by its first bytes, read through at most its first
    maxCompressedBytes bytes. nullptr for any other file. */
std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file);

/** Far more than a table of 2048 frames takes in either format, with its metadata. */
constexpr juce::int64 maxCompressedBytes = 16 * 1024 * 1024;
}
