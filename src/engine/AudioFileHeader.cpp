/*
 * Walks a WAV, RF64, AIFF or AIFC file's chunk headers and builds a short header that stands in
 * for everything before the samples. read() sends a "FORM" opening to readAiff and every other
 * opening to readWav, which refuses anything but RIFF or RF64. Each reader keeps the format chunk
 * bytes it meets and stops after maxChunks headers, at the container's stated end, or at a failed
 * read. When both the format and the sample data are found, isReadableFrame judges the format. The
 * header is then rebuilt from the file's own values, and dataStart marks the first byte that
 * follows it.
 */
#include "engine/AudioFileHeader.h"

#include <cstring>

namespace
{
using Byte = juce::uint8;

bool readAt (juce::InputStream& in, juce::int64 position, void* dest, int numBytes)
{
    // A short read at the end of the stream fails too, so no caller sees a half-filled buffer.
    return position >= 0 && in.setPosition (position) && in.read (dest, numBytes) == numBytes;
}

bool isTag (const Byte* bytes, const char* tag)
{
    return std::memcmp (bytes, tag, 4) == 0;
}

bool isOneOf (const Byte* bytes, std::initializer_list<const char*> tags)
{
    for (auto* tag : tags)
        if (isTag (bytes, tag))
            return true;

    return false;
}

// What the readers can read: a bit depth they convert, channels their channel sets can name,
// and frames that fit their buffer.
bool isReadableFrame (int numChannels, int bitsPerSample)
{
    const bool convertible = bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
    // The channel range is tested before the multiplication, so the product cannot overflow.
    // Example: 2 channels of 24 bits is 6 bytes, against 480 * 3 * 4 = 5760.
    return convertible && numChannels >= 1 && numChannels <= AudioFileHeader::maxChannels
        && numChannels * bitsPerSample / 8 <= AudioFileHeader::largestFrameBytes;
}

bool isPastEnd (juce::InputStream& in, juce::int64 position)
{
    const auto total = in.getTotalLength();
    // An unknown length (negative) is never past the end, and the walk then relies on failed reads
    // and the other limits.
    return total >= 0 && position >= total;
}

//==============================================================================
// Chunks JUCE's WAV reader reads or skips by their length; any other chunk of length 0 ends
// its walk.
bool isKnownWavChunk (const Byte* tag)
{
    return isOneOf (tag, { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" });
}

bool isReadableWavFormat (const Byte* format)
{
    const auto tag = juce::ByteOrder::littleEndianShort (format);
    const bool pcmOrFloat = tag == 1 || tag == 3 || tag == 0xfffe;
    // In the WAV format chunk the channel count sits at byte 2 and the bits per sample at byte 14.
    return pcmOrFloat && isReadableFrame (juce::ByteOrder::littleEndianShort (format + 2), juce::ByteOrder::littleEndianShort (format + 14));
}

AudioFileHeader readWav (juce::InputStream& in, const Byte* opening)
{
    const bool rf64 = isTag (opening, "RF64");

    if (! (rf64 || isTag (opening, "RIFF")) || ! isTag (opening + 8, "WAVE"))
        return {};

    juce::int64 position = 12, end = 0, rf64DataLength = 0;

    if (rf64)
    {
        // The sizes that do not fit the chunk headers' 32 bits are in a "ds64" chunk, first.
        Byte ds64[36];

        // The 36 bytes are the ds64 tag, its length, the 64-bit RIFF and data sizes, the sample
        // count and the table count.
        if (! readAt (in, 12, ds64, 36) || ! isTag (ds64, "ds64") || juce::ByteOrder::littleEndianInt (ds64 + 4) < 28)
            return {};

        const auto length = juce::ByteOrder::littleEndianInt (ds64 + 4);
        // The cap at 2^61 keeps 8 plus the size inside a positive int64.
        end = 8 + (juce::int64) juce::jmin (juce::ByteOrder::littleEndianInt64 (ds64 + 8), (juce::uint64) 1 << 61);
        rf64DataLength = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64 + 16);
        // The walk resumes after the ds64 chunk, padded to an even length. For example, length 28
        // gives 20 + 28 = 48.
        position = 20 + (juce::int64) length + (length & 1);
    }
    else
    {
        // The RIFF size counts from byte 8 and is read unsigned, so the end is never below 8.
        end = 8 + (juce::int64) juce::ByteOrder::littleEndianInt (opening + 4);
    }

    Byte format[40] {};
    int formatLength = 0;

    for (int i = 0; i < AudioFileHeader::maxChunks && position < end && ! isPastEnd (in, position); ++i)
    {
        Byte chunk[8];

        if (! readAt (in, position, chunk, 8))
            break;

        const auto length = juce::ByteOrder::littleEndianInt (chunk + 4);
        const auto body = position + 8;

        if (isTag (chunk, "fmt "))
        {
            // The readers read 16 bytes, and 40 of an extensible one.
            if (length < 16)
                return {};

            // A 16-byte PCM chunk keeps 16 bytes, and an extensible one keeps 40.
            formatLength = (int) juce::jmin (length, (juce::uint32) sizeof (format));

            if (! readAt (in, body, format, formatLength))
                return {};
        }
        else if (isTag (chunk, "data"))
        {
            // A formatLength of 0 means the data chunk came before any format chunk.
            if (formatLength == 0 || ! isReadableWavFormat (format))
                return {};

            AudioFileHeader result;
            result.format = AudioFileHeader::Format::wav;
            result.dataStart = body;

            juce::MemoryOutputStream out;
            const int pad = formatLength & 1;
            // These are "WAVE", the fmt header, its body and pad byte, and the data header. For a
            // 16-byte format this is 4 + 8 + 16 + 0 + 8 = 36, so the RIFF size becomes 36 plus the
            // data length.
            const auto chunksBeforeData = (juce::int64) (4 + 8 + formatLength + pad + 8);

            if (rf64)
            {
                out.write ("RF64", 4);
                out.writeInt (-1);
                out.write ("WAVE", 4);
                out.write ("ds64", 4);
                out.writeInt (28);
                // 36 covers the ds64 chunk itself (8 + 28). It is followed by the data size, a
                // sample count of 0 and a table count of 0.
                out.writeInt64 (36 + chunksBeforeData + juce::jlimit ((juce::int64) 0, (juce::int64) 1 << 60, rf64DataLength));
                out.writeInt64 (rf64DataLength);
                out.writeInt64 (0);
                out.writeInt (0);
            }
            else
            {
                out.write ("RIFF", 4);
                // The clamp keeps a data length near 4 GiB from wrapping the 32-bit size field.
                out.writeInt ((int) (juce::uint32) juce::jmin ((juce::int64) 0xffffffff, chunksBeforeData + (juce::int64) length));
                out.write ("WAVE", 4);
            }

            out.write ("fmt ", 4);
            out.writeInt (formatLength);
            out.write (format, (size_t) formatLength);

            if (pad != 0)
                out.writeByte (0);

            out.write ("data", 4);
            // The file's own 32-bit data length is copied unchanged.
            out.writeInt ((int) length);
            result.header = out.getMemoryBlock();
            return result;
        }
        else if (length == 0 && ! isKnownWavChunk (chunk))
        {
            break;
        }

        // Chunks are padded to even lengths. For example, a 5-byte chunk at 12 puts the next one
        // at 12 + 8 + 5 + 1 = 26.
        position = body + length + (length & 1);
    }

    return {};
}

//==============================================================================
// Chunks JUCE's AIFF reader reads or skips by their length; any other chunk that reaches the
// end of the file ends its walk.
bool isKnownAiffChunk (const Byte* tag)
{
    return isOneOf (tag, { "FVER", "COMM", "SSND", "MARK", "COMT", "INST", "basc", "cate" });
}

bool isReadableAiffFormat (const Byte* common)
{
    // The channel count is read as signed, so a value above 32767 fails the test for at least 1.
    // The sample size sits at byte 6.
    return isReadableFrame ((juce::int16) juce::ByteOrder::bigEndianShort (common), juce::ByteOrder::bigEndianShort (common + 6));
}

AudioFileHeader makeAiffHeader (const Byte* opening, const Byte* common, int commonLength, const Byte* offsetAndBlockSize,
                                juce::int64 soundBody, juce::uint32 soundLength)
{
    if (! isReadableAiffFormat (common))
        return {};

    AudioFileHeader result;
    result.format = AudioFileHeader::Format::aiff;
    // The SSND offset and block size go into the header, so the file's bytes after them follow it,
    // and the offset applies as it would in the whole file.
    result.dataStart = soundBody + 8;

    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // soundLength includes the 8 offset and block size bytes. For example, COMM 18 and SSND 1008
    // give 4 + 8 + 18 + 8 + 1008 = 1046.
    out.writeIntBigEndian ((int) juce::jmin ((juce::int64) 0x7fffffff, (juce::int64) (4 + 8 + commonLength + 8) + (juce::int64) soundLength));
    out.write (opening + 8, 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (commonLength);
    out.write (common, (size_t) commonLength);
    out.write ("SSND", 4);
    out.writeIntBigEndian ((int) soundLength);
    out.write (offsetAndBlockSize, 8);
    result.header = out.getMemoryBlock();
    return result;
}

AudioFileHeader readAiff (juce::InputStream& in, const Byte* opening)
{
    if (! isTag (opening, "FORM") || ! (isTag (opening + 8, "AIFF") || isTag (opening + 8, "AIFC")))
        return {};

    // The size is read as signed, so a value of 2^31 or more gives an end below 12 and the walk
    // never starts.
    const auto end = 8 + (juce::int64) (juce::int32) juce::ByteOrder::bigEndianInt (opening + 4);
    juce::int64 position = 12;
    Byte common[22] {};
    int commonLength = 0;
    Byte offsetAndBlockSize[8] {};
    juce::int64 soundBody = -1;
    juce::uint32 soundLength = 0;

    for (int i = 0; i < AudioFileHeader::maxChunks && position < end; ++i)
    {
        Byte chunk[8];

        if (! readAt (in, position, chunk, 8))
            break;

        const auto length = juce::ByteOrder::bigEndianInt (chunk + 4);
        const auto body = position + 8;
        const auto chunkEnd = body + (juce::int64) length;

        if (isTag (chunk, "FVER"))
        {
            Byte version[4];

            if (! readAt (in, body, version, 4))
                break;

            const auto v = juce::ByteOrder::bigEndianInt (version);

            // Any version but these two values ends the walk.
            if (v != 0 && v != 0xa2805140)
                break;
        }
        else if (isTag (chunk, "COMM"))
        {
            // The readers read 18 bytes, and the compression type after them when there is room.
            if (length < 18)
                return {};

            // 22 bytes take in the AIFC compression type when the chunk has room for it.
            commonLength = length > 18 ? 22 : 18;

            if (! readAt (in, body, common, commonLength))
                return {};
        }
        else if (isTag (chunk, "SSND"))
        {
            // The offset is taken as signed, and a negative offset refuses the file.
            if (! readAt (in, body, offsetAndBlockSize, 8) || (juce::int32) juce::ByteOrder::bigEndianInt (offsetAndBlockSize) < 0)
                return {};

            soundBody = body;
            soundLength = length;
        }
        else if (! isKnownAiffChunk (chunk) && isPastEnd (in, body))
        {
            break;
        }

        // The chunks may come in any order: the samples before the format too.
        if (commonLength > 0 && soundBody >= 0)
            return makeAiffHeader (opening, common, commonLength, offsetAndBlockSize, soundBody, soundLength);

        // The next chunk starts at the even position at or after this chunk's end.
        position = chunkEnd + (chunkEnd & 1);
    }

    return {};
}
}

AudioFileHeader AudioFileHeader::read (juce::InputStream& source)
{
    Byte opening[12];

    if (! readAt (source, 0, opening, 12))
        return {};

    // Every other opening goes to readWav, which returns format none unless it is RIFF or RF64.
    if (isTag (opening, "FORM"))
        return readAiff (source, opening);

    return readWav (source, opening);
}
