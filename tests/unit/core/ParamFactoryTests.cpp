/*
 * Checks the ParamsUtils factories and the text helpers behind them. Each factory creates a
 * parameter, adds it to a StubProcessor's tree and returns it, or returns null when the ID is
 * taken. Its display and parsing run both through the host-facing getText and getValueForText and
 * directly on ValueListTexts, WholeNumberTexts and ParamTextHelper. textAt and realFromText
 * convert between real and normalised values, so the expectations read in real units.
 */
#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsUtils.h"
#include "core/params/ParamTextHelper.h"

#include <gtest/gtest.h>

using namespace shardex::test;
namespace pu = qz::ParamsUtils;

namespace
{
// Texts as the host sees them: getText takes a normalised value, the factories' functions
// get the real one.
juce::String textAt (juce::RangedAudioParameter& p, float realValue) { return p.getText (p.convertTo0to1 (realValue), 100); }
// Parses through the host's path, then converts the normalised result back into the parameter's
// real range.
float realFromText (juce::RangedAudioParameter& p, const juce::String& text) { return p.convertFrom0to1 (p.getValueForText (text)); }
}

TEST (ParamFactories, SwitchTextsAndFlags)
{
    StubProcessor proc;
    // From the expectations: default true gives a default of 1.0, then come the off and on texts,
    // meta false, automatable true and version hint 3; the second switch below passes the meta and
    // automatable flags the other way round.
    auto* p = pu::createAndAddBoolParam (proc.tree, "sw", "Switch", true, "Off", "On", false, true, 3);
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getParameterID(), "sw");
    EXPECT_EQ (p->getVersionHint(), 3);
    EXPECT_EQ (p->getLabel(), "");
    EXPECT_EQ (p->getDefaultValue(), 1.0f);
    EXPECT_TRUE (p->isBoolean());
    EXPECT_TRUE (p->isDiscrete());
    EXPECT_TRUE (p->isAutomatable());
    EXPECT_FALSE (p->isMetaParameter());

    // The switch reads "On" from normalised 0.5 upward, so 0.49 still shows "Off".
    EXPECT_EQ (p->getText (0.49f, 100), "Off");
    EXPECT_EQ (p->getText (0.5f, 100), "On");

    struct Case { const char* text; float value; };
    // Parsing is exact and case-sensitive: only "On" maps to 1, while "on", "ON" and an empty text
    // all give 0, the same as "Off".
    for (auto c : { Case { "On", 1.0f }, Case { "on", 0.0f }, Case { "ON", 0.0f }, Case { "Off", 0.0f }, Case { "", 0.0f } })
        EXPECT_EQ (p->getValueForText (c.text), c.value) << c.text;

    auto* off = pu::createAndAddBoolParam (proc.tree, "sw2", "Switch 2", false, "Off", "On", true, false, 1);
    ASSERT_NE (off, nullptr);
    EXPECT_EQ (off->getDefaultValue(), 0.0f);
    EXPECT_TRUE (off->isMetaParameter());
    EXPECT_FALSE (off->isAutomatable());
}

TEST (ParamFactories, WholeNumberWithValueTexts)
{
    StubProcessor proc;
    // For spaced, the third number is the step: its texts fall every 3 from 1, with a at 1, b at
    // 4, c at 7 and d at 10, which the expectations below rely on.
    auto* p = pu::createAndAddIntParam (proc.tree, "mode", "Mode", 0, 3, 1, 1, { "LP", "BP", "HP" }, "", false, true, 1);
    auto* spaced = pu::createAndAddIntParam (proc.tree, "spaced", "Spaced", 1, 10, 3, 1, { "a", "b", "c", "d" }, "x", false, true, 1);
    ASSERT_NE (p, nullptr);
    ASSERT_NE (spaced, nullptr);

    EXPECT_TRUE (p->isDiscrete());
    EXPECT_FALSE (p->isBoolean());
    EXPECT_EQ (p->getDefaultValue(), p->convertTo0to1 (1.0f));
    EXPECT_EQ (spaced->getLabel(), "x");

    struct Show { juce::RangedAudioParameter* param; float value; const char* text; };
    // A value past the last text shows an empty string: p has three texts for the values 0 to 3,
    // so 3 reads "".
    for (auto c : { Show { p, 2.0f, "HP" }, Show { p, 3.0f, "" }, Show { spaced, 7.0f, "c" }, Show { spaced, 10.0f, "d" } })
        EXPECT_EQ (textAt (*c.param, c.value), c.text) << c.param->getParameterID() << " " << c.value;

    // Values between whole numbers (the host snaps its own, other callers may not) round
    // halves to even.
    qz::ValueListTexts texts { { "LP", "BP", "HP" }, 0, 1 };
    // With start 0 and step 1, 1.5 rounds to 2 ("HP"), 0.5 to 0 ("LP") and 2.5 to 2. -0.6 rounds
    // to -1 and 3.4 to 3, both outside the three texts, so they give "".
    for (auto c : { Show { nullptr, 1.5f, "HP" }, Show { nullptr, 0.5f, "LP" }, Show { nullptr, 2.5f, "HP" },
                    Show { nullptr, -0.6f, "" }, Show { nullptr, 3.4f, "" } })
        EXPECT_EQ (texts (c.value, 100), c.text) << c.value;

    struct Parse { juce::RangedAudioParameter* param; const char* text; float value; };
    // An unknown or differently cased text comes back as the lower end of each range: 0 for p and
    // 1 for spaced.
    for (auto c : { Parse { p, "BP", 1.0f }, Parse { p, "unknown", 0.0f }, Parse { p, "bp", 0.0f },
                    Parse { spaced, "c", 7.0f }, Parse { spaced, "nope", 1.0f } })
        EXPECT_EQ (realFromText (*c.param, c.text), c.value) << c.param->getParameterID() << " " << c.text;
}

TEST (ParamFactories, WholeNumberWithoutValueTexts)
{
    StubProcessor proc;
    // Without value texts the number is shown plainly, and the " st" label is not part of
    // getText's result.
    auto* p = pu::createAndAddIntParam (proc.tree, "semis", "Semitones", -24, 24, 1, 0, {}, " st", false, true, 1);
    ASSERT_NE (p, nullptr);

    // The host texts go through the tree's range, so the conversion itself is checked too.
    auto toText = [&] (float v) { return p->getText (p->convertTo0to1 (v), 100); };
    EXPECT_EQ (toText (-3.0f), "-3");
    EXPECT_EQ (toText (0.0f), "0");

    struct Parse { const char* text; float value; };
    // A leading number is read and trailing text is ignored. " 42 st" parses to 42 but is clamped
    // to the top, 24. A text that starts with letters gives 0.
    for (auto c : { Parse { " 42 st", 24.0f }, Parse { "12 st", 12.0f }, Parse { "-5", -5.0f }, Parse { "st 3", 0.0f } })
        EXPECT_EQ (realFromText (*p, c.text), c.value) << c.text;

    qz::WholeNumberTexts texts;
    struct Show { float value; const char* text; };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -0.5 gives 0, shown with no
    // minus sign, and -2.5 gives -2.
    for (auto c : { Show { 2.5f, "2" }, Show { 3.5f, "4" }, Show { -0.5f, "0" }, Show { -2.5f, "-2" }, Show { 42.0f, "42" } })
        EXPECT_EQ (texts (c.value, 100), c.text) << c.value;

    // Called directly, the parser skips leading spaces; "a42" gives 0 because the number is not at
    // the start.
    EXPECT_EQ (texts (juce::String (" 42 units")), 42.0f);
    EXPECT_EQ (texts (juce::String ("a42")), 0.0f);
}

TEST (ParamFactories, ContinuousTextsAndParsing)
{
    StubProcessor proc;
    // The range has interval 0 and skew 0.3. After the label come 2 decimals and a default of
    // 1000, then the flags. The checks below show that whole is meta and discrete, while hz is not
    // discrete.
    auto* hz = pu::createAndAddFloatParam (proc.tree, "freq", "Freq", { 20.0f, 20000.0f, 0.0f, 0.3f }, " Hz", 2, 1000.0f,
                                           false, true, false, 1);
    auto* whole = pu::createAndAddFloatParam (proc.tree, "amount", "Amount", { -10.0f, 10.0f }, "%", 0, 0.0f, true, false, true, 2);
    ASSERT_NE (hz, nullptr);
    ASSERT_NE (whole, nullptr);

    EXPECT_EQ (hz->getLabel(), " Hz");
    // The default is held normalised, so it is converted back before being compared with 1000 Hz.
    EXPECT_NEAR (hz->convertFrom0to1 (hz->getDefaultValue()), 1000.0f, 0.01f);
    EXPECT_FALSE (hz->isDiscrete());
    EXPECT_TRUE (whole->isDiscrete());
    EXPECT_TRUE (whole->isMetaParameter());
    EXPECT_NEAR (hz->getNormalisableRange().skew, 0.3f, 1.0e-6f); // the range is used unchanged

    qz::ParamTextHelper twoDecimals ({ 0.0f, 100.0f }, 2), noDecimals ({ 0.0f, 100.0f }, 0);
    struct Show { const qz::ParamTextHelper& helper; float value; const char* text; };
    // Values are rounded to the helper's decimals, so -0.126 gives "-0.13"; with no decimals,
    // halves go to even as in WholeNumberTexts.
    for (auto c : { Show { twoDecimals, 1.0f, "1.00" }, Show { twoDecimals, 0.5f, "0.50" }, Show { twoDecimals, -0.126f, "-0.13" },
                    Show { noDecimals, 2.5f, "2" }, Show { noDecimals, 3.5f, "4" }, Show { noDecimals, -7.0f, "-7" } })
        EXPECT_EQ (c.helper (c.value, 100), c.text) << c.value;

    struct Parse { const char* text; float value; };
    // Exponent notation is read and a trailing unit is ignored, so "  -3e2dB" gives -300; leading
    // text or an empty string gives 0.
    for (auto c : { Parse { "12.5 Hz", 12.5f }, Parse { "  -3e2dB", -300.0f }, Parse { "Hz 12", 0.0f }, Parse { "", 0.0f } })
        EXPECT_EQ (twoDecimals (juce::String (c.text)), c.value) << c.text;

    EXPECT_EQ (textAt (*hz, 1000.0f), "1000.00");
    EXPECT_NEAR (realFromText (*hz, "440 Hz"), 440.0f, 0.01f);
    EXPECT_EQ (realFromText (*hz, "no number"), 20.0f); // 0 clamped into the range
    // whole is discrete with no decimals, so 2.5 is shown rounded to "2".
    EXPECT_EQ (textAt (*whole, 2.5f), "2");
}

TEST (ParamFactories, NamedValuesTakePrecedenceWhenNotEmpty)
{
    // 0.2 still shows "Off", so a value need not equal a named entry exactly to take its name. The
    // entry at 5 has an empty name and falls back to the formatted number, and 7 has no entry at
    // all.
    qz::ParamTextHelper helper ({ 0.0f, 10.0f }, 1, { { 0, "Off" }, { 5, "" } });
    EXPECT_EQ (helper (0.2f, 100), "Off");
    EXPECT_EQ (helper (5.0f, 100), "5.0");
    EXPECT_EQ (helper (7.0f, 100), "7.0");
    EXPECT_EQ (helper (juce::String ("Off")), 0.0f);
}

TEST (ParamFactories, FormatNumberWithDecimals)
{
    // The result is padded to exactly the given number of decimals, and the last one is rounded:
    // 0.123456 with 4 gives "0.1235".
    EXPECT_EQ (qz::formatNumberWithDecimals (2.5, 3), "2.500");
    EXPECT_EQ (qz::formatNumberWithDecimals (-1.0, 1), "-1.0");
    EXPECT_EQ (qz::formatNumberWithDecimals (0.123456, 4), "0.1235");

    // For infinity, the part before the point is whatever juce::String produces for it, and ".00"
    // is still appended.
    auto inf = qz::formatNumberWithDecimals (std::numeric_limits<double>::infinity(), 2);
    EXPECT_TRUE (inf.endsWith (".00")) << inf;
    EXPECT_EQ (inf.upToFirstOccurrenceOf (".", false, false), juce::String (std::numeric_limits<double>::infinity(), 2));
}

TEST (ParamFactories, DuplicateIdAssertsAndReturnsNullKeepingTheFirst)
{
    StubProcessor proc;
    auto* first = pu::createAndAddFloatParam (proc.tree, "gain", "Gain", { 0.0f, 1.0f }, "", 2, 0.5f, false, true, false, 1);
    ASSERT_NE (first, nullptr);

    const juceassertions::ScopedExpected assertions;
    auto* second = pu::createAndAddBoolParam (proc.tree, "gain", "Other", true, "a", "b", false, true, 1);
    // Each factory kind is refused for an ID already in the tree, not only the kind that added it
    // first.
    auto* third = pu::createAndAddIntParam (proc.tree, "gain", "Other", 0, 4, 1, 2, {}, "", false, true, 1);

    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (third, nullptr);
    EXPECT_TRUE (assertions.sawOneIfDebugBuild()) << "a duplicate ID must be loud in debug builds";
    // The tree still holds only the first parameter, under its original name.
    EXPECT_EQ (proc.getParameters().size(), 1);
    EXPECT_EQ (proc.tree.getParameter ("gain"), first);
    EXPECT_EQ (first->getName (100), "Gain");
}
