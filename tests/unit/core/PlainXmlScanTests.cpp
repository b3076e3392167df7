/*
 * Checks a quick byte scan of preset XML (scanPlainXml) against the full parse. The scan either
 * declines with an empty optional or returns the same root and child values that the full read
 * returns. A table of cases covers the shapes the scan must answer, its limits of 64 levels and
 * 8,192 attributes, and inputs it must leave to the full parse. A mutation pass truncates and
 * overwrites every byte of one sample preset and asks scanAgreesWithFullParse each time. The last
 * test goes through the preset checker and compares readPresetSummary with a summary built from
 * checkPresetFile, checkPieces, readAuthor and readDescription.
 */
#include "unit/support/PlainXmlReference.h"
#include "unit/support/PresetTestSupport.h"

#include "core/presets/PresetSummaries.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// The attribute names asked of the scan; their order fixes each answer's index in rootValues and
// childValues, so index 0 is author and index 1 is description.
const juce::StringArray summaryNames { "author", "description" };

// A literal's bytes, NULs included.
template <size_t size>
std::string bytesOf (const char (&literal)[size])
{
    // size counts the literal's terminating NUL, so size - 1 keeps every byte, embedded NULs
    // included, which a plain char* constructor would stop at.
    return std::string (literal, size - 1);
}

// Wraps levels nested <e> elements in the root, so the depth counting the root is levels + 1:
// nested (63) gives the 64 levels that must be answered and nested (64) gives the 65 that must be
// refused.
std::string nested (int levels)
{
    std::string text;

    for (int i = 0; i < levels; ++i)
        text += "<e>";

    for (int i = 0; i < levels; ++i)
        text += "</e>";

    return "<Shardex>" + text + "</Shardex>";
}

// Builds a self-closing root with count distinct attributes a0, a1, ...; withAttributes (8192)
// sits exactly at the accepted limit and 8193 is one past it.
std::string withAttributes (int count)
{
    std::string text = "<Shardex";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return text + "/>";
}

// A preset as our writer makes it, with what the scan must decode on the way.
const std::string plainPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                "<Shardex company=\"Quenby\" author=\"Ann &amp; &#x42;o&#98;\" description=\"\xce\xa9mega, caf&#233; &QUOT;x&quot; &lt;&gt;&apos;\">\r\n"
                                "  <PARAMS dry=\"-6.0\"\r\n          wet='-6' author=\"Old\"/>\r\n"
                                "  <MACRONAMES item0=\"macro 1\" type=\"STRINGARRAY\">text &amp; more<x><y/></x></MACRONAMES>\r\n"
                                "</Shardex>\r\n";
}

// Where the scan answers, it answers as the full parse does; it answers for what our writer
// makes, and leaves to the full parse everything the checks or JUCE's parser treat otherwise.
TEST (PlainXmlScan, AnswersOnlyWhenSureAndThenAsTheFullParse)
{
    // what labels a failure, bytes is the input, and sure says whether the scan must answer rather
    // than defer to the full parse.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool sure;
    };

    // The cases the scan must answer come first, then those it must decline; an answered case also
    // has its content compared with readRootInFull, so moving a case into the first group tests
    // its values too.
    const Case cases[] = {
        { "a preset as written", plainPreset, true },
        { "after a UTF-8 byte-order mark", "\xef\xbb\xbf" + plainPreset, true },
        { "no declaration, single quotes, no blank between attributes", "<Shardex author='A\"nn'description=\"d\"/>", true },
        { "fields on the first child of the tag, case aside", "<Shardex><MORPH author=\"no\"/><params author=\"Bob\" description=\"d\"/><PARAMS author=\"Late\"/></Shardex>", true },
        { "a name twice: the first counts", "<Shardex author=\"first\" author=\"second\"/>", true },
        { "closing tags of other names", "<Shardex author=\"a\"><PARAMS><x></y></z>\n</Other >", true },
        { "blanks after the root", "<Shardex/>\r\n \t", true },
        { "another root tag", "<Other author=\"x\"/>", true },
        { "64 levels", nested (63), true },
        { "8,192 attributes", withAttributes (8192), true },

        { "65 levels", nested (64), false },
        { "8,193 attributes", withAttributes (8193), false },
        { "not UTF-8 (read as Windows-1252)", "<Shardex author=\"caf\xe9\"/>", false },
        { "over-long UTF-8", "<Shardex author=\"\xc0\xaf\"/>", false },
        { "a NUL", bytesOf ("<Shardex author=\"a\0b\"/>"), false },
        { "UTF-16", bytesOf ("\xff\xfe<\0S\0/\0>\0"), false },
        { "truncated inside the root", "<Shardex author=\"a\"><PARAMS/>", false },
        { "truncated in the last closing tag (JUCE takes it)", "<Shardex author=\"a\"><PARAMS/></Sha", false },
        { "truncated in the root's tag (JUCE takes it)", "<Shardex author=\"a\"", false },
        { "truncated in a value", "<Shardex author=\"a", false },
        { "a DTD with an entity", "<!DOCTYPE x [<!ENTITY e \"boom\">]><Shardex author=\"&e;\"/>", false },
        { "a comment", "<!-- c --><Shardex/>", false },
        { "a comment inside", "<Shardex><!-- c --></Shardex>", false },
        { "CDATA", "<Shardex><![CDATA[x]]></Shardex>", false },
        { "an instruction after the declaration", "<?xml version=\"1.0\"?><?pi x?><Shardex/>", false },
        { "an unknown entity", "<Shardex author=\"&foo;\"/>", false },
        { "a reference without digits", "<Shardex author=\"&#x;\"/>", false },
        { "a reference without its semicolon", "<Shardex author=\"&#65\"/>", false },
        { "a surrogate's reference", "<Shardex author=\"&#xD800;\"/>", false },
        { "a reference beyond Unicode", "<Shardex author=\"&#1114112;\"/>", false },
        { "a reference of NUL", "<Shardex author=\"&#0;\"/>", false },
        { "a bad reference in text", "<Shardex>&bad;</Shardex>", false },
        { "an ampersand in the declaration", "<?xml version=\"&x;\"?><Shardex/>", false },
        { "text, no XML", "hello", false },
        { "nothing", "", false },
        { "a declaration alone", "<?xml version=\"1.0\"?>", false },
        { "something after the root", "<Shardex/>junk", false },
        { "a second root", "<Shardex/><Shardex/>", false },
        { "a closing tag first", "</Shardex>", false },
        { "an unquoted value", "<Shardex author=a/>", false },
        { "a name without value", "<Shardex author/>", false },
        { "\"<\" in a value", "<Shardex author=\"a<?x?>\"/>", false },
        { "a name beyond ASCII", "<Sh\xc3\xa4rdex/>", false },
        { "a blank after \"<\"", "< Shardex/>", false },
        { "a vertical tab", "<Shardex\vauthor=\"a\"/>", false },
    };

    for (auto& c : cases)
    {
        // "PARAMS" names the child whose fields go into childValues; one case spells it in lower
        // case and repeats it, so the full read's choice decides which child the scan must report.
        const auto quick = corvel::scanPlainXml (c.bytes.data(), c.bytes.size(), summaryNames, "PARAMS");
        EXPECT_EQ (quick.has_value(), c.sure) << c.what;

        if (quick.has_value())
        {
            // Compares the whole optional, so every root and child value must match, not just the
            // fact of an answer.
            EXPECT_EQ (quick, readRootInFull (c.bytes.data(), c.bytes.size(), summaryNames, "PARAMS")) << c.what;
        }
    }

    // The decoding itself, against what the parse gives.
    const auto quick = corvel::scanPlainXml (plainPreset.data(), plainPreset.size(), summaryNames, "PARAMS");
    // Without an answer here the decoding checks below would not run at all.
    ASSERT_TRUE (quick.has_value());
    // The author mixes a named entity with hexadecimal and decimal character references, and all
    // of them must come out decoded.
    EXPECT_EQ (quick->rootValues[0], "Ann & Bob");
    // Raw UTF-8 must pass through unchanged, and an upper-case entity name must decode like its
    // lower-case form; the expected text is built from UTF-8 so both sides compare as
    // juce::String.
    EXPECT_EQ (quick->rootValues[1], juce::String (juce::CharPointer_UTF8 ("\xce\xa9mega, caf\xc3\xa9 \"x\" <>'")));
    // Child values are read from PARAMS separately from the root, so the child's author is "Old"
    // while the root's is different.
    EXPECT_EQ (quick->childValues[0], "Old");
}

// Every cut and every byte changed to one that matters to XML: the scan never answers
// otherwise than the full parse.
TEST (PlainXmlScan, CutsAndChangedBytesNeverMakeItDisagree)
{
    const auto& text = plainPreset;

    // Every prefix from empty to full is checked, so truncation falls once at every position,
    // including inside multi-byte characters and references.
    for (size_t length = 0; length <= text.size(); ++length)
        EXPECT_TRUE (scanAgreesWithFullParse (text.data(), length, summaryNames, "PARAMS")) << "cut at " << length;

    for (size_t i = 0; i < text.size(); ++i)
    {
        // Each byte is replaced by characters that open or close markup, references or values,
        // plus NUL and 0xff, a byte that never appears in UTF-8.
        for (char replacement : { '<', '>', '&', '"', '\'', '/', '=', ' ', '\0', '\xff', '?', '!', '#', ';' })
        {
            // Each variant starts from a fresh copy, so exactly one byte differs from the sample.
            auto changed = text;
            changed[i] = replacement;
            // The cast through unsigned char prints NUL and 0xff as numbers rather than raw bytes.
            EXPECT_TRUE (scanAgreesWithFullParse (changed.data(), changed.size(), summaryNames, "PARAMS"))
                << "byte " << i << " made " << (int) (unsigned char) replacement;
        }
    }
}

// The lists' summary of a file is the same whether the quick pass or the full checks read
// it, a refusal included; a file without any piece's element is not listed.
TEST (PlainXmlScan, APresetsSummaryIsTheFullChecksOne)
{
    // PresetWorld provides the manager and a user folder; the files go into a Bank subfolder of
    // that folder.
    PresetWorld world;
    world.start();
    auto& manager = world.manager();
    const auto bank = world.user.getChildFile ("Bank");
    bank.createDirectory();

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    const Case cases[] = {
        { "plain.qzpreset", plainPreset },
        { "fields on the piece.qzpreset", "<Shardex><PARAMS author=\"Bob\" description=\"Old style\"/></Shardex>" },
        { "description on the piece only.qzpreset", "<Shardex author=\"Ann\" description=\"\"><PARAMS description=\"d\"/></Shardex>" },
        { "no piece.qzpreset", "<Shardex author=\"Ann\"/>" },
        { "the root alone.qzpreset", "<Shardex/>" },
        { "another piece only.qzpreset", "<Shardex author=\"Ann\"><Modulations/></Shardex>" },
        { "root case.qzpreset", "<SHARDEX author=\"Ann\"><PARAMS/></SHARDEX>" },
        { "wrong root.qzpreset", "<Other author=\"Ann\"><PARAMS/></Other>" },
        { "truncated.qzpreset", plainPreset.substr (0, plainPreset.size() / 2) },
        { "in its closing tag.qzpreset", "<Shardex author=\"Ann\"><PARAMS/></Shar" },
        { "Windows-1252.qzpreset", "<Shardex author=\"caf\xe9\"><PARAMS/></Shardex>" },
        { "entity.qzpreset", "<!DOCTYPE x [<!ENTITY e \"boom\">]><Shardex author=\"&e;\"><PARAMS/></Shardex>" },
        { "not xml.qzpreset", "not xml" },
        { "empty.qzpreset", "" },
        { ".hidden.qzpreset", plainPreset },
        { "other extension.xml", plainPreset },
    };

    for (auto& c : cases)
    {
        const auto file = bank.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size())) << c.name;

        // Listed: a preset in which some piece finds its element, as a load asks.
        auto checked = manager.getChecker().checkPresetFile (file);
        // This is the reference summary. It is valid only when checkPresetFile yields a root and
        // checkPieces does not refuse it with nothingReadable; the author and description then
        // come from the checker's own readers, and otherwise it is a default PresetSummary.
        const auto full = checked.root != nullptr && manager.getChecker().checkPieces (*checked.root) != corvel::presetfile::Refusal::nothingReadable
                            ? corvel::PresetSummary { true, manager.getChecker().readAuthor (*checked.root), manager.getChecker().readDescription (*checked.root) }
                            : corvel::PresetSummary();
        // readPresetSummary may take the quick scan or fall back to the full checks; either way
        // all three fields must equal the reference, including on a refusal.
        const auto summary = manager.getChecker().readPresetSummary (file);

        EXPECT_EQ (summary.valid, full.valid) << c.name;
        EXPECT_EQ (summary.author, full.author) << c.name;
        EXPECT_EQ (summary.description, full.description) << c.name;
    }

    // A file that does not exist and a directory both give an invalid summary.
    EXPECT_FALSE (manager.getChecker().readPresetSummary (bank.getChildFile ("missing.qzpreset")).valid);
    EXPECT_FALSE (manager.getChecker().readPresetSummary (bank).valid);
}
