#!/usr/bin/env python3
"""Writes src/core/platform/CombiningCharacters.cpp: the code points that join the character
before them on screen, so that a name cut to a length in bytes never ends between the two.

They are Unicode's marks (general categories Mn, Mc and Me: accents, vowel signs, variation
selectors, enclosing keycaps), the medial and final Hangul jamo, and the emoji skin-tone
modifiers. Ranges apart only by unassigned code points are joined. Standard library only; the
table follows the Unicode version of the Python that runs it:
    python3 scripts/make-combining-characters.py
"""

import os
import unicodedata

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "core", "platform",
                   "CombiningCharacters.cpp")


def joins_previous(c):
    return (unicodedata.category(chr(c)) in ("Mn", "Mc", "Me")
            or 0x1160 <= c <= 0x11FF or 0xD7B0 <= c <= 0xD7FF
            or 0x1F3FB <= c <= 0x1F3FF)


def ranges():
    found, start = [], None

    for c in range(0x110000):
        joins = not (0xD800 <= c <= 0xDFFF) and joins_previous(c)

        if joins and start is None:
            start = c
        elif not joins and start is not None:
            found.append([start, c - 1])
            start = None

    merged = []

    for first, last in found:
        if merged and all(unicodedata.category(chr(c)) == "Cn" for c in range(merged[-1][1] + 1, first)):
            merged[-1][1] = last
        else:
            merged.append([first, last])

    return merged


def main():
    pairs = ["{ 0x%x, 0x%x }" % (first, last) for first, last in ranges()]
    lines, line = [], ""

    for pair in pairs:
        if len(line) + len(pair) + 2 > 112:
            lines.append(line.rstrip())
            line = ""
        line += pair + ", "

    lines.append(line.rstrip().rstrip(","))
    table = "\n".join("        " + l for l in lines)

    with open(OUT, "w", encoding="utf-8") as f:
        f.write(f"""// Written by scripts/make-combining-characters.py from Unicode {unicodedata.unidata_version}: do not edit.

#include "core/platform/CombiningCharacters.h"

#include <algorithm>
#include <iterator>

namespace corvel::unicode
{{
bool joinsPreviousCharacter (juce::juce_wchar c) noexcept
{{
    struct Range {{ juce::juce_wchar first, last; }};

    static constexpr Range ranges[] = {{
{table}
    }};

    const auto* after = std::upper_bound (std::begin (ranges), std::end (ranges), c,
                                          [] (juce::juce_wchar value, const Range& r) {{ return value < r.first; }});
    return after != std::begin (ranges) && c <= (after - 1)->last;
}}
}}
""")


if __name__ == "__main__":
    main()
