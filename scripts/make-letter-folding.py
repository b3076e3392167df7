#!/usr/bin/env python3
"""Writes src/core/platform/LetterFolding.cpp: the tables that names are searched and sorted by,
whatever the C library's locale (in the "C" locale it folds ASCII only).

- Each character's lowercase, written as its base letter and accents (canonical decomposition):
  "É" becomes "e" and U+0301. Hangul syllables and the CJK compatibility ideographs are kept
  whole. Only characters whose lowercase is another single character go in the runs; the rest
  (such as "İ", whose lowercase is "i" and a dot above) in the list of sequences.
- The plain Latin letters a letter sorts among when it has no canonical decomposition: "ø" with
  o, "ł" with l, "æ" as ae, "ß" as ss, "ﬁ" as fi (basic plane only).
- The characters that sort as spaces, punctuation and symbols rather than as letters.

Standard library only; the tables follow the Unicode version of the Python that runs it:
    python3 scripts/make-letter-folding.py
"""

import os
import re
import unicodedata

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "core", "platform",
                   "LetterFolding.cpp")

# Letters that are two letters written as one, with no decomposition that says so.
EXPANSIONS = {"æ": "ae", "œ": "oe", "ß": "ss"}


def code_points():
    for c in range(0x110000):
        if not 0xD800 <= c <= 0xDFFF:
            yield c


def kept_whole(c):
    return 0xAC00 <= c <= 0xD7A3 or 0xF900 <= c <= 0xFAFF or 0x2F800 <= c <= 0x2FA1F


def folded(c):
    ch = chr(c)
    return ch if kept_whole(c) else unicodedata.normalize("NFD", ch.lower())


def lowercase_runs():
    """(first, last, delta, step): every step-th code point from first to last lowercases to
    itself plus delta."""
    runs = []

    for c in code_points():
        lower = chr(c).lower()

        if len(lower) != 1 or lower == chr(c):
            continue

        delta = ord(lower) - c

        if runs:
            first, last, d, step = runs[-1]

            if d == delta and (c - last == step or (first == last and c - last in (1, 2))):
                runs[-1] = [first, c, d, c - last]
                continue

        runs.append([c, c, delta, 1])

    return runs


def decompositions():
    """Characters whose folded form is more than their lowercase alone."""
    found = []

    for c in code_points():
        lower = chr(c).lower()
        whole = folded(c)

        if len(lower) == 1 and lower != chr(c):
            continue  # the runs lowercase it; its lowercase is decomposed in turn

        if whole != chr(c):
            found.append((c, [ord(x) for x in whole]))

    assert all(len(seq) <= 4 for _, seq in found)
    return found


def is_mark(ch):
    return unicodedata.category(ch)[0] == "M"


LATIN_NAME = re.compile(r"^LATIN (?:SMALL )?LETTER (?:DOTLESS )?([A-Z])(?: WITH .*)?$")


def latin_base(c):
    """The plain letters a folded letter sorts among, or None."""
    ch = chr(c)

    if ch in EXPANSIONS:
        return EXPANSIONS[ch]

    if not unicodedata.category(ch).startswith("L"):
        return None

    compatible = "".join(x for x in unicodedata.normalize("NFKD", ch) if not is_mark(x)).lower()

    if compatible and all("a" <= x <= "z" for x in compatible):
        return compatible

    match = LATIN_NAME.match(unicodedata.name(ch, ""))
    return match.group(1).lower() if match else None


def latin_bases():
    """Folded letters outside ASCII that sort among the plain ones."""
    seen = set()

    for c in code_points():
        for x in folded(c):
            seen.add(ord(x))

    # The mathematical alphanumerics (a dozen alphabets in styles) are left as symbols.
    return [(c, latin_base(c)) for c in sorted(seen) if 0x7F < c <= 0xFFFF and latin_base(c)]


def separator(c):
    category = unicodedata.category(chr(c))
    return category[0] in "PSZ" or category in ("Cc", "Cf")


def separator_ranges():
    """Ranges of spaces, punctuation, symbols and controls outside ASCII; ranges apart only by
    unassigned code points are joined."""
    ranges = []

    for c in code_points():
        if c < 0x80 or unicodedata.category(chr(c)) == "Cn":
            continue

        if separator(c):
            if ranges and all(unicodedata.category(chr(x)) == "Cn" for x in range(ranges[-1][1] + 1, c)):
                ranges[-1][1] = c
            else:
                ranges.append([c, c])

    return ranges


def wrap(items, indent="        ", width=112):
    lines, line = [], ""

    for item in items:
        if len(line) + len(item) + 2 > width - len(indent):
            lines.append(line.rstrip())
            line = ""
        line += item + ", "

    lines.append(line.rstrip().rstrip(","))
    return "\n".join(indent + l for l in lines)


def main():
    runs = wrap("{ 0x%x, 0x%x, %d, %d }" % tuple(r) for r in lowercase_runs())
    sequences = wrap("{ 0x%x, { %s } }" % (c, ", ".join("0x%x" % x for x in seq)) for c, seq in decompositions())
    bases = wrap('{ 0x%x, "%s" }' % (c, base) for c, base in latin_bases())
    separators = wrap("{ 0x%x, 0x%x }" % tuple(r) for r in separator_ranges())

    with open(OUT, "w", encoding="utf-8") as f:
        f.write(f"""// Written by scripts/make-letter-folding.py from Unicode {unicodedata.unidata_version}: do not edit.

#include "core/platform/LetterFolding.h"

#include <algorithm>
#include <iterator>

namespace corvel::unicode
{{
namespace
{{
    template <typename Entry, size_t size>
    const Entry* findLastAtOrBelow (const Entry (&table)[size], juce::juce_wchar c) noexcept
    {{
        const auto* after = std::upper_bound (std::begin (table), std::end (table), c,
                                              [] (juce::juce_wchar value, const Entry& e) {{ return value < e.first; }});
        return after == std::begin (table) ? nullptr : after - 1;
    }}

    juce::juce_wchar lowercaseOf (juce::juce_wchar c) noexcept
    {{
        struct Run {{ juce::juce_wchar first, last; int delta, step; }};

        static constexpr Run runs[] = {{
{runs}
        }};

        const auto* run = findLastAtOrBelow (runs, c);

        if (run == nullptr || c > run->last || (c - run->first) % (juce::juce_wchar) run->step != 0)
            return c;

        return (juce::juce_wchar) ((int) c + run->delta);
    }}
}}

int foldCharacter (juce::juce_wchar c, juce::juce_wchar* out) noexcept
{{
    struct Sequence {{ juce::juce_wchar first; juce::juce_wchar folded[maxFoldedLength]; }};

    static constexpr Sequence sequences[] = {{
{sequences}
    }};

    const auto lower = lowercaseOf (c);
    const auto* found = findLastAtOrBelow (sequences, lower);

    if (found == nullptr || found->first != lower)
    {{
        out[0] = lower;
        return 1;
    }}

    int length = 0;

    while (length < maxFoldedLength && found->folded[length] != 0)
    {{
        out[length] = found->folded[length];
        ++length;
    }}

    return length;
}}

const char* latinBaseOf (juce::juce_wchar folded) noexcept
{{
    struct Base {{ juce::juce_wchar first; const char* letters; }};

    static constexpr Base bases[] = {{
{bases}
    }};

    const auto* found = findLastAtOrBelow (bases, folded);
    return found != nullptr && found->first == folded ? found->letters : nullptr;
}}

bool isSeparatorOrSymbol (juce::juce_wchar c) noexcept
{{
    if (c < 0x80)
        return ! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));

    struct Range {{ juce::juce_wchar first, last; }};

    static constexpr Range ranges[] = {{
{separators}
    }};

    const auto* found = findLastAtOrBelow (ranges, c);
    return found != nullptr && c <= found->last;
}}
}}
""")


if __name__ == "__main__":
    main()
