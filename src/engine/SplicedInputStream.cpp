/*
 * Presents an in-memory head followed by the source's bytes from sourceStart onward as one
 * read-only stream. The spliced position is kept here rather than in the source: reads copy head
 * bytes first, then map what remains into the source, which is moved only when its own position
 * disagrees. The total length is reported as unknown (-1) whenever the source's is.
 */
#include "engine/SplicedInputStream.h"

#include <cstring>
#include <limits>

SplicedInputStream::SplicedInputStream (juce::MemoryBlock h, std::unique_ptr<juce::InputStream> s, juce::int64 start)
    : head (std::move (h)), source (std::move (s)), sourceStart (juce::jmax ((juce::int64) 0, start))
{
}

juce::int64 SplicedInputStream::getTotalLength()
{
    const auto sourceLength = source != nullptr ? source->getTotalLength() : 0;
    // A source shorter than sourceStart adds nothing. For example, a 10-byte head, a 100-byte
    // source and a start of 40 give 10 + 60 = 70.
    return sourceLength < 0 ? -1 : headSize() + juce::jmax ((juce::int64) 0, sourceLength - sourceStart);
}

bool SplicedInputStream::isExhausted()
{
    const auto total = getTotalLength();
    return total >= 0 ? position >= total : (position >= headSize() && (source == nullptr || source->isExhausted()));
}

bool SplicedInputStream::setPosition (juce::int64 newPosition)
{
    const auto total = getTotalLength();
    // With an unknown length the position is clamped only at zero. The call reports success even
    // when it lands past the end.
    position = juce::jlimit ((juce::int64) 0, total >= 0 ? total : std::numeric_limits<juce::int64>::max(), newPosition);
    return true;
}

int SplicedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (maxBytesToRead <= 0)
        return 0;

    auto* dest = static_cast<char*> (destBuffer);
    int done = 0;

    if (position < headSize())
    {
        done = (int) juce::jmin ((juce::int64) maxBytesToRead, headSize() - position);
        std::memcpy (dest, static_cast<const char*> (head.getData()) + position, (size_t) done);
        position += done;
    }

    if (done < maxBytesToRead && source != nullptr)
    {
        // Maps the spliced position into the source. For example, with a 10-byte head and a start
        // of 40, position 12 reads source byte 42.
        const auto sourcePosition = sourceStart + (position - headSize());

        // If the source cannot seek, only the head bytes already copied are returned.
        if (source->getPosition() != sourcePosition && ! source->setPosition (sourcePosition))
            return done;

        const auto got = source->read (dest + done, maxBytesToRead - done);

        if (got > 0)
        {
            done += got;
            position += got;
        }
    }

    return done;
}
