#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace corvel
{
/**
    How preset and bank names are searched and sorted wherever a list shows them, the same in
    every locale (JUCE's case functions fold ASCII only in the "C" locale).

    Search: letter case folded over Unicode, accents kept: "échos" finds "Éclats et Échos",
    "echos" does not, nor does "e" find the "e" of an "é" written as a letter and an accent.

    Order: natural (numbers by value: "Bass 2" before "Bass 10"), letter case aside; spaces and
    punctuation first, then numbers, then Latin letters, then the letters of other scripts
    (Greek, Cyrillic, Arabic, CJK...) by code point. A Latin letter with an accent, a stroke or
    written as a ligature sorts with its plain letters ("É" with E, "ø" with o, "æ" as ae), after
    them when all else is equal. Two texts compare equal only when they are the same text, so the
    order is total and stable from one listing to the next. Any thread.
*/
class NameCollation
{
public:
    /** The text in lowercase, each accented letter as its base letter followed by its accents. */
    static std::u32string fold (const juce::String& text);

    /** True when the searched text appears in the text, letter case aside, as whole characters
        (a match never ends before an accent that belongs to its last letter). An empty search
        is found everywhere. */
    static bool contains (const juce::String& text, const juce::String& searched);

    /** A key whose code-point order is the order of the names. */
    static std::u32string sortKey (const juce::String& name);

    /** Negative, 0 or positive as a sorts before, as or after b. */
    static int compare (const juce::String& a, const juce::String& b);

    /** Sorts files by path, folder by folder (what a folder holds stays together), each name
        without its extension, then the extension as it is. */
    static void sortFiles (juce::Array<juce::File>& files);

    /** The files' indices in sortFiles' order, the files left as they are. */
    static std::vector<int> sortedOrder (const juce::Array<juce::File>& files);

    /** The same for count files whose full paths pathOf gives by index (without an array of
        files made for it). */
    static std::vector<int> sortedOrder (int count, const std::function<const juce::String& (int)>& pathOf);

    /** Inserts the file's full path among paths in sortFiles' order, where sortFiles would put
        it; false, and nothing changed, when the path is there already. */
    static bool insertFile (juce::StringArray& sortedPaths, const juce::File& file);
};
}
