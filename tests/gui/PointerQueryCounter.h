#pragma once

namespace shardex::test
{
/** Counts, while it lives, JUCE's questions to the X server for the pointer's position
    (XQueryPointer): each is a round trip that wakes the server and the program. Message
    thread. */
class ScopedPointerQueryCounter
{
public:
    ScopedPointerQueryCounter();
    ~ScopedPointerQueryCounter();

    int count() const;

    ScopedPointerQueryCounter (const ScopedPointerQueryCounter&) = delete;
    ScopedPointerQueryCounter& operator= (const ScopedPointerQueryCounter&) = delete;
};
}
