#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    A stream of some bytes held in memory followed by a source stream's bytes from a given
    position to its end: a header made elsewhere in front of a file's data.

    Positions past the end read nothing. The source is read only from that position on and
    only as far as the reader asks. One thread at a time, like any stream.
*/
class SplicedInputStream : public juce::InputStream
{
public:
    SplicedInputStream (juce::MemoryBlock head, std::unique_ptr<juce::InputStream> source, juce::int64 sourceStart);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    juce::int64 headSize() const noexcept { return (juce::int64) head.getSize(); }

    const juce::MemoryBlock head;
    const std::unique_ptr<juce::InputStream> source;
    const juce::int64 sourceStart;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplicedInputStream)
};
