#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace shardex::test
{
/** The bytes wrapped as a host hands a saved state over: JUCE's binary header (magic number
    and length), the bytes, a terminating zero. The bytes may be anything, broken text too. */
inline juce::MemoryBlock stateBlockOf (const void* bytes, size_t numBytes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) numBytes + 1);
    out.write (bytes, numBytes);
    out.writeByte (0);
    return block;
}

inline juce::MemoryBlock stateBlockOf (const juce::String& text)
{
    return stateBlockOf (text.toRawUTF8(), std::strlen (text.toRawUTF8()));
}
}
