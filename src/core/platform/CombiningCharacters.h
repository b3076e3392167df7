#pragma once

#include <juce_core/juce_core.h>

namespace corvel::unicode
{
/** True for a code point that joins the character before it on screen: a mark (an accent, a
    vowel sign, a variation selector, an enclosing keycap), a medial or final Hangul jamo, or
    an emoji skin-tone modifier. Text cut just before one shows its base without it. */
bool joinsPreviousCharacter (juce::juce_wchar c) noexcept;
}
