// Text from outside (files, a host's state, the clipboard) becomes a string only once its bytes
// are known to be valid UTF-8: JUCE copies over-long forms as they are into a buffer sized for
// what they decode to.

#include "unit/support/SplintTestSupport.h"
#include "unit/support/StateBlock.h"

#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"
#include "editor/PresetClipboard.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
std::string bytes (std::initializer_list<int> values)
{
    std::string s;

    for (auto v : values)
        s += (char) v;

    return s;
}

/** 3,000 over-long "a"s then ".wav": 9,004 bytes that JUCE decodes to 3,004 characters. */
std::string overlongWavetablePath()
{
    std::string path;

    for (int i = 0; i < 3000; ++i)
        path += bytes ({ 0xe0, 0x81, 0xa1 });

    return path + ".wav";
}

std::string presetWithWavetablePath (const std::string& path, const std::string& rootTag = "Shardex")
{
    return "<" + rootTag + " company=\"Quenby\" version=\"1.1.4\"><PARAMS dry=\"-10\"/>"
           "<MORPHWAVETABLE path=\"" + path + "\" type=\"WAVETABLE\"/></" + rootTag + ">";
}

void writeBytes (const juce::File& file, const std::string& content)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));
}
}

TEST (Utf8Text, OnlyShortestFormsOfRealCharactersAreValid)
{
    struct Case { const char* what; std::string bytes; bool valid; };
    const Case cases[] = {
        { "ASCII", "preset 1.qzpreset", true },
        { "two, three and four bytes", bytes ({ 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x8e, 0xb9 }), true },
        { "the last character", bytes ({ 0xf4, 0x8f, 0xbf, 0xbf }), true },
        { "over-long 'a' in three bytes", bytes ({ 0xe0, 0x81, 0xa1 }), false },
        { "over-long NUL in two", bytes ({ 0xc0, 0x80 }), false },
        { "over-long in four", bytes ({ 0xf0, 0x80, 0x80, 0xaf }), false },
        { "E0 80 80", bytes ({ 0xe0, 0x80, 0x80 }), false },
        { "a surrogate", bytes ({ 0xed, 0xa0, 0x80 }), false },
        { "above U+10FFFF", bytes ({ 0xf4, 0x90, 0x80, 0x80 }), false },
        { "F5 and beyond", bytes ({ 0xf5, 0x80, 0x80, 0x80 }), false },
        { "a lone continuation byte", bytes ({ 'a', 0x80 }), false },
        { "Windows-1252 euro", bytes ({ 0x80 }), false },
        { "cut off at the end", bytes ({ 'a', 0xe2, 0x82 }), false },
        { "a continuation missing inside", bytes ({ 0xe2, 'a', 0xac }), false },
        { "a NUL inside", std::string ("a\0b", 3), false },
    };

    for (auto& c : cases)
        EXPECT_EQ (corvel::utf8::isValid (c.bytes.data(), c.bytes.size()), c.valid) << c.what;

    // A string JUCE made from unchecked bytes (as its clipboard reader does) is judged by them.
    const auto overlong = overlongWavetablePath();
    EXPECT_FALSE (corvel::utf8::isValid (juce::String::fromUTF8 (overlong.data(), 30)));
    EXPECT_TRUE (corvel::utf8::isValid (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9")));
    EXPECT_FALSE (corvel::utf8::toString (overlong.data(), overlong.size()).has_value());
    EXPECT_EQ (corvel::utf8::toString ("ab\0cd", 5), juce::String ("ab"));
}

TEST (Utf8Text, AFileIsReadAsUtf8OrUtf16OrWindows1252AndNeverAsBrokenUtf8)
{
    struct Case { const char* what; std::string bytes; juce::String text; };
    const Case cases[] = {
        { "UTF-8", bytes ({ 'n', 0xc3, 0xa9 }), juce::String::fromUTF8 ("n\xc3\xa9") },
        { "UTF-8 after a byte-order mark", bytes ({ 0xef, 0xbb, 0xbf, 'a' }), "a" },
        { "UTF-16 little-endian with a pair", bytes ({ 0xff, 0xfe, 'a', 0, 0x3c, 0xd8, 0xb9, 0xdf }),
          juce::String::fromUTF8 ("a\xf0\x9f\x8e\xb9") },
        { "UTF-16 big-endian with a lone surrogate", bytes ({ 0xfe, 0xff, 0, 'a', 0xd8, 0x00, 0, 'b' }),
          juce::String::fromUTF8 ("a\xef\xbf\xbd" "b") },
        { "Windows-1252", bytes ({ 'a', 0x80, 0xe9 }), juce::String::fromUTF8 ("a\xe2\x82\xac\xc3\xa9") },
        { "over-long forms, read byte by byte", bytes ({ 0xe0, 0x81, 0xa1 }), juce::String::fromUTF8 ("\xc3\xa0\x07\xc2\xa1") },
        { "up to a NUL", std::string ("ab\0c", 4), "ab" },
    };

    for (auto& c : cases)
    {
        const auto text = corvel::utf8::decodeFileText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.what;
        EXPECT_TRUE (corvel::utf8::isValid (text)) << c.what;
    }
}

TEST (OutsideText, AnOverLongWavetablePathIsHarmlessWhereverItEnters)
{
    SplintWorld world;
    const auto hostile = presetWithWavetablePath (overlongWavetablePath());
    const auto preset = world.user.getChildFile ("Hostile.qzpreset");
    writeBytes (preset, hostile);
    writeBytes (world.splint.getChildFile ("From Splint.qzpreset"), presetWithWavetablePath (overlongWavetablePath(), "Splint"));
    auto& p = world.start();
    auto& m = world.manager();

    // A preset file: read as text that is not UTF-8, so the path names no file; the rest loads.
    m.getCurrentPreset().loadPresetFile (preset, &m.getCurrentPreset().getUndoManager());
    EXPECT_EQ (m.getCurrentPreset().path, preset.getFullPathName());
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    // A host's state and the clipboard: refused whole.
    world.set ("dry", -3.0f);
    const auto state = stateBlockOf (hostile.data(), hostile.size());
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (corvel::presetclipboard::pasteStateText (m.getChecker(), m.getCurrentPreset(), p.getUndoManager(),
                                                           juce::String::fromUTF8 (hostile.data(), (int) hostile.size())));
    EXPECT_FLOAT_EQ (world.value ("dry"), -3.0f);

    // A Splint preset's text is read the same way as a preset's. (Written again, each of its
    // characters becomes a reference: too many for a preset to be read back, but harmless.)
    const auto result = world.import().importAll ({}, {});
    EXPECT_EQ (result.converted + result.failed, 1);
}
