#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

namespace corvel::platform
{
/**
    juce::ScopedNoDenormals for code that usually runs inside another such scope (a module
    inside the processor's block): where flushing denormals is on already, it leaves the
    status register alone, sparing two writes of it per call, which are slow; elsewhere it
    does what JUCE's does. Either way the arithmetic inside runs in the same mode.
*/
class NoDenormalsScope
{
public:
    NoDenormalsScope() noexcept
    {
        const auto current = read();

        if ((current & flushMask) != flushMask)
        {
            saved = current;
            changed = true;
            write (current | flushMask);
        }
    }

    ~NoDenormalsScope() noexcept
    {
        if (changed)
            write (saved);
    }

    NoDenormalsScope (const NoDenormalsScope&) = delete;
    NoDenormalsScope& operator= (const NoDenormalsScope&) = delete;

private:
   #if JUCE_USE_SSE_INTRINSICS
    static constexpr std::intptr_t flushMask = 0x8040;  // flush to zero, denormals are zero
    static std::intptr_t read() noexcept { return (std::intptr_t) _mm_getcsr(); }
    static void write (std::intptr_t value) noexcept { _mm_setcsr ((unsigned int) value); }
   #elif JUCE_USE_ARM_NEON || (JUCE_64BIT && JUCE_ARM)
    static constexpr std::intptr_t flushMask = (std::intptr_t) 1 << 24;
    static std::intptr_t read() noexcept { return juce::FloatVectorOperations::getFpStatusRegister(); }
    static void write (std::intptr_t value) noexcept { juce::FloatVectorOperations::setFpStatusRegister (value); }
   #else
    static constexpr std::intptr_t flushMask = 0;  // nothing to switch, as in JUCE
    static std::intptr_t read() noexcept { return 0; }
    static void write (std::intptr_t) noexcept {}
   #endif

    std::intptr_t saved = 0;
    bool changed = false;
};
}
