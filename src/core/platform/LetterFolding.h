#pragma once

#include <juce_core/juce_core.h>

/**
    Unicode's letter case and accents as names are searched and sorted by, from tables (see
    scripts/make-letter-folding.py), so that they hold whatever locale the host set: JUCE's
    case functions go through the C library, which folds ASCII only in the "C" locale.
*/
namespace corvel::unicode
{
/** The longest folded form of one character. */
constexpr int maxFoldedLength = 4;

/** Writes the character's lowercase as its base letter followed by its accents ("É" as "e" and
    U+0301; Hangul syllables and CJK ideographs whole) and returns how many code points that
    took (1 to maxFoldedLength). */
int foldCharacter (juce::juce_wchar c, juce::juce_wchar* out) noexcept;

/** The plain Latin letters a folded letter outside ASCII sorts among when its folded form is
    not already one ("o" for "ø", "ss" for "ß", "fi" for "ﬁ"); nullptr when it has none. */
const char* latinBaseOf (juce::juce_wchar folded) noexcept;

/** True for spaces, punctuation, symbols and control characters: everything that is neither a
    letter, a mark nor a digit or other number. */
bool isSeparatorOrSymbol (juce::juce_wchar c) noexcept;
}
