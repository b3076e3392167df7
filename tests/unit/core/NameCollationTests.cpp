#include "core/platform/NameCollation.h"
#include "core/presets/PresetFile.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using corvel::NameCollation;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Every shuffle of the files sorted whole in one pass comes in the expected order. */
void expectSortedWholeAs (juce::Array<juce::File> files, const juce::StringArray& expected, std::mt19937& random, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        std::shuffle (files.begin(), files.end(), random);
        auto sorted = files;
        NameCollation::sortFiles (sorted);
        juce::StringArray sortedPaths;

        for (auto& file : sorted)
            sortedPaths.add (file.getFullPathName());

        ASSERT_EQ (sortedPaths.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    }
}

/** A path's key as the sort defines it, every name's made through the folding tables
    (sortKey): its folders' names, its name without the extension, then the extension as it is,
    the path cut at its bytes' last "/" and last "." (a dot that starts the name leaves the name
    whole and is the extension too). */
std::vector<std::u32string> keyThroughTheTables (const std::string& path)
{
    auto text = [] (const std::string& bytes) { return juce::String (juce::CharPointer_UTF8 (bytes.c_str())); };
    std::vector<std::u32string> key;
    const auto slash = path.rfind ('/');

    for (size_t start = 0, next; (next = path.find ('/', start)) <= slash; start = next + 1)
        key.push_back (NameCollation::sortKey (text (path.substr (start, next - start))));

    const auto name = path.substr (slash + 1);
    const auto dot = name.rfind ('.');
    key.push_back (NameCollation::sortKey (text (dot != std::string::npos && dot > 0 ? name.substr (0, dot) : name)));
    key.emplace_back();

    for (auto t = text (dot != std::string::npos ? name.substr (dot) : std::string()).getCharPointer(); ! t.isEmpty();)
        key.back() += (char32_t) t.getAndAdvance();

    return key;
}
}

TEST (NameCollation, SearchFoldsCaseOverUnicodeAndKeepsAccents)
{
    struct Case { const char* name; const char* searched; bool found; };

    const Case cases[] = {
        { "Éclats et Échos", "échos", true },
        { "Ça déménage 1", "ça", true },
        { "ÆTHER ØST", "æther øst", true },
        { "ΩMEGA Σ", "ωmega σ", true },
        { "СИНТ Pad", "синт", true },
        { "Straße", "STRASSE", false },
        { "\xc4\xb0stanbul", "i\xcc\x87stanbul", true },
        { "موج 2", "موج", true },
        { "波の音", "の音", true },
        { "Bass", "", true },
        // Accents stay apart, written either way: precomposed or as letter and accent.
        { "Éclats et Échos", "echos", false },
        { "Ça déménage 1", "ca", false },
        { "E\xcc\x81" "clats", "écl", true },
        { "Éclats", "e\xcc\x81" "cl", true },
        { "E\xcc\x81t\xc3\xa9", "e", false },
        { "E\xcc\x81t\xc3\xa9", "t", true },
        { "Deep Bass", "BASS 2", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (NameCollation::contains (utf8 (c.name), utf8 (c.searched)), c.found) << c.name << " / " << c.searched;
}

TEST (NameCollation, OrdersNaturallyWithAccentedLettersAmongTheirBaseAndOtherScriptsAfterLatin)
{
    // The expected order: punctuation, numbers by value, Latin letters (accented ones with their
    // plain letter, after it on a tie), then other scripts; case aside, then exact.
    const juce::StringArray expected {
        utf8 ("(Init)"), utf8 ("2 Voices"), utf8 ("10 Voices"), utf8 ("Alpha"), utf8 ("Bass"), utf8 ("bass"),
        utf8 ("Bass 2"), utf8 ("Bass 10"), utf8 ("Ça déménage 1"), utf8 ("Ça déménage 2"), utf8 ("Cello"),
        utf8 ("Éclats et Échos"), utf8 ("Ecole"), utf8 ("E\xcc\x81" "cole"), utf8 ("École"), utf8 ("Øresund"),
        utf8 ("Orion"), utf8 ("Oslo"), utf8 ("Strasse"), utf8 ("Straße"), utf8 ("Zeta"), utf8 ("Ωmega"),
        utf8 ("Синт"), utf8 ("موج"), utf8 ("波の音")
    };

    auto shuffled = expected;
    std::mt19937 random (7);

    for (int round = 0; round < 5; ++round)
    {
        std::shuffle (shuffled.begin(), shuffled.end(), random);
        std::sort (shuffled.begin(), shuffled.end(),
                   [] (const juce::String& a, const juce::String& b) { return NameCollation::compare (a, b) < 0; });
        EXPECT_EQ (shuffled.joinIntoString ("|"), expected.joinIntoString ("|"));
    }

    // Total: only the same text compares equal, and both ways agree.
    for (auto& a : expected)
        for (auto& b : expected)
            EXPECT_EQ (NameCollation::compare (a, b), -NameCollation::compare (b, a)) << a << " / " << b;

    for (int i = 0; i < expected.size(); ++i)
        for (int j = 0; j < expected.size(); ++j)
            EXPECT_EQ (NameCollation::compare (expected[i], expected[j]) == 0, i == j);
}

TEST (NameCollation, PresetFilesSortFolderByFolderEachNameWithoutItsExtension)
{
    shardex::test::ScopedTestFolders folders;
    const auto root = folders.userData.getChildFile ("presets");

    // As they should be listed; the names show the order.
    const char* const paths[] = { "Bank/Bass.qzpreset", "Bank/Bass 2.qzpreset", "Bank/Bass 10.qzpreset",
                                  "Bank 2/Alpha.qzpreset", "Ça va/Échos.qzpreset", "Éclats/x.qzpreset",
                                  "Lead.qzpreset", "Ωmega/Pad.qzpreset" };
    juce::StringArray expected;

    for (auto* path : paths)
    {
        const auto file = root.getChildFile (utf8 (path));
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<Shardex/>");
        expected.add (file.getFullPathName());
    }

    juce::StringArray found;

    for (auto& file : corvel::presetfile::findFiles (root, ".qzpreset"))
        found.add (file.getFullPathName());

    EXPECT_EQ (found.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

// A whole list is sorted in one pass and a single file put in its place by a search: both give
// one order, also where a folder's files meet its sub-folders, names that differ in case,
// accents or leading zeros only, names that begin others, other extensions and other scripts.
TEST (NameCollation, AListSortedWholeAndBuiltFileByFileComeInOneOrder)
{
    const char* const paths[] = {
        "/p/Bank/Bass.qzpreset", "/p/bank/Zed.qzpreset", "/p/Bank/a.qzpreset", "/p/Bass.qzpreset", "/p/Bank.qzpreset",
        "/p/Bank 2/x.qzpreset", "/p/Bank 02/x.qzpreset", "/p/Bank2/x.qzpreset", "/p/Bank 10/x.qzpreset",
        "/p/Échos.qzpreset", "/p/Echos.qzpreset", "/p/echos.qzpreset", "/p/Bass 10.qzpreset", "/p/Bass 2.qzpreset",
        "/p/Bass 002.qzpreset", "/p/Bass.xml", "/p/Bass.QZPRESET", "/p/.hidden", "/p/noext", "/p/a.b.c",
        "/p/Ωmega/Pad.qzpreset", "/p/Ça/Pad.qzpreset", "/p/Bank/Sub/Deep.qzpreset", "/p/Bank/Sub.qzpreset",
        "/p/Bank/Sub 1/x.qzpreset", "/p/日本/x.qzpreset", "/p/a/b/c/d.qzpreset", "/p/a/b.qzpreset", "/q/a.qzpreset",
        "/p/ a.qzpreset", "/p/!.qzpreset", "/p/😀.qzpreset", "/p/a-1.qzpreset", "/p/a-01.qzpreset", "/top.qzpreset",
    };

    juce::Array<juce::File> files;
    juce::StringArray builtOneByOne;

    for (auto* path : paths)
    {
        files.add (juce::File (utf8 (path)));
        EXPECT_TRUE (NameCollation::insertFile (builtOneByOne, files.getLast()));
    }

    std::mt19937 random (7);
    expectSortedWholeAs (files, builtOneByOne, random, 5);
}

// Names of ASCII alone are written straight from their bytes; every other name goes through the
// folding tables. Lists that mix both, in folders that mix both, sort in one pass as keys made
// through the tables order them: case, digits and leading zeros, punctuation and controls,
// accents precomposed or combined, letters that fold to two, other scripts and numbers, bytes
// that are not UTF-8, extensions, dots and folders that begin others.
TEST (NameCollation, PlainNamesSortAmongOthersAsThroughTheFoldingTables)
{
    const char* const pieces[] = {
        "a", "A", "z", "Z", "e", "E", "o", "ss", "ae", "bass", "Bass", "BASS", " ", "-", "_", "~", "!", "(", ".", "\t", "\x7f",
        "0", "00", "007", "1", "2", "9", "10", "100", "0000000000000000000042",
        "\xc3\xa9", "\xc3\x89", "e\xcc\x81", "\xc3\xb8", "\xc3\x98", "\xc3\xa6", "\xc3\x9f", "\xef\xac\x81", "\xce\xa9",
        "\xcf\x89", "\xd0\xa1\xd0\xb8\xd0\xbd\xd1\x82", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x98\x80", "\xd9\xa1\xd9\xa2",
        "\xc2\xb2", "\xe9", "\xff",
    };
    const char* const extensions[] = { ".qzpreset", ".qzpreset", ".QZPRESET", ".xml", "", ".\xc3\xa9", ".tar.gz" };
    const char* const folders[] = { "", "Bank/", "bank/", "Bank 2/", "Bank 10/", "Bank/Sub/", "\xc3\x89" "clats/", "Bank 2/a/" };

    std::mt19937 random (11);
    auto pick = [&random] (auto& from) { return from[std::uniform_int_distribution<size_t> (0, std::size (from) - 1) (random)]; };
    std::set<std::string> paths;

    while (paths.size() < 400)
    {
        std::string name;

        for (auto length = std::uniform_int_distribution<int> (1, 4) (random); --length >= 0;)
            name += pick (pieces);

        // "." and ".." are no names: a File takes them as steps of the path.
        if (name.find_first_not_of ('.') == std::string::npos)
            continue;

        paths.insert (std::string ("/lib/") + pick (folders) + name + pick (extensions));
    }

    std::vector<std::string> ordered (paths.begin(), paths.end());
    std::sort (ordered.begin(), ordered.end(), [] (const std::string& a, const std::string& b) { return keyThroughTheTables (a) < keyThroughTheTables (b); });
    juce::Array<juce::File> files;
    juce::StringArray expected;

    // As the bytes are, also those JUCE's UTF-8 reading takes apart one by one.
    for (auto& path : ordered)
    {
        files.add (juce::File::createFileWithoutCheckingPath (juce::String (juce::CharPointer_UTF8 (path.c_str()))));
        expected.add (files.getLast().getFullPathName());
    }

    expectSortedWholeAs (files, expected, random, 3);
}

