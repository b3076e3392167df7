#pragma once

#include <juce_core/juce_core.h>

/**
    Where the format and the samples of a WAV (RIFF or RF64) or AIFF (AIFF or AIFC) file lie,
    found from its chunk headers alone, and a header of just those chunks.

    Only the opening, at most maxChunks chunk headers and the format chunk are read (at most
    mostBytesRead bytes, however large the file): a file without a header, or with a hostile
    one, is judged as quickly as a good one. Chunks are walked as JUCE's readers walk them, up to
    the sample data.

    The header made holds the file's opening, its format chunk (as far as the readers read
    it) and its sample data chunk's header, each with the file's own values; the file's bytes
    from its sample data on follow it (see SplicedInputStream). JUCE's reader of the format
    then finds sample rate, length and sample format as in the whole file without walking
    the file's other chunks, whose contents it would otherwise read into memory.

    Refused (format none): any other file; sample data missing, or in a WAV file ahead of
    the format chunk (the reader would count no samples there);
    a format chunk shorter than the readers read; a WAV format other than PCM, float or
    extensible; a bit depth other than 8, 16, 24 or 32 (the ones the readers convert); more
    channels than the readers can name; a frame larger than the readers' buffer (reading it
    would never end); an AIFF sample data offset below 0.

    Any thread; reads only through the stream it is given.
*/
class AudioFileHeader
{
public:
    enum class Format { none, wav, aiff };

    /** Reads the stream's chunk headers from its start. */
    static AudioFileHeader read (juce::InputStream& source);

    Format format = Format::none;

    /** The header of the format and sample data chunks; empty for none. */
    juce::MemoryBlock header;

    /** The position in the source of the byte that follows the header. */
    juce::int64 dataStart = 0;

    /** The most chunk headers walked before the sample data. */
    static constexpr int maxChunks = 64;

    /** The most bytes read: the opening, an RF64 size chunk, and each chunk's header with as
        much of a format chunk as the readers read. */
    static constexpr int mostBytesRead = 12 + 36 + maxChunks * (8 + 40);

    /** JUCE's readers read whole frames into a buffer of this many bytes. */
    static constexpr int largestFrameBytes = 480 * 3 * 4;

    /** JUCE's WAV reader names the channels beyond a file's speaker mask from its first
        discrete channel (128) up to the last its channel sets hold (1023). */
    static constexpr int maxChannels = 1024 - 128;
};
