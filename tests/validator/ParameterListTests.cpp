#include "HostedPlugin.h"
#include "StateEdits.h"

#include <cstdlib>

namespace shardex::validator
{
namespace
{
using ParameterList = HostedPluginTest;

// Texts the parameter shows: every step of a stepped one, 101 points of a continuous one.
juce::StringArray textsOf (juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;
    const auto steps = parameter.getNumSteps();
    const auto points = steps > 1 && steps <= 64 ? steps : 101;

    for (int i = 0; i < points; ++i)
        texts.addIfNotAlreadyThere (parameter.getText ((float) i / (float) (points - 1), 1024));

    return texts;
}

// A text read back into a value shows the same text again. The filter types and LFO
// waveforms keep steps beyond their named values for old automation, and those show no text:
// an empty text is no text to read back.
TEST_P (ParameterList, EveryTextReadsBackToItself)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    for (auto* parameter : pluginParameters (*p))
        for (auto& text : textsOf (*parameter))
            if (text.isNotEmpty())
                EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 1024), text)
                << parameter->getName (100) << ": \"" << text << "\" reads as " << parameter->getValueForText (text);
}

juce::String describe (juce::AudioProcessorParameter& p)
{
    return p.getName (1024) + " | steps " + (p.getNumSteps() > 100000 ? juce::String ("continuous") : juce::String (p.getNumSteps()))
           + " | " + p.getText (0.0f, 1024) + " .. " + p.getText (1.0f, 1024) + " | default " + p.getText (p.getDefaultValue(), 1024)
           + (p.getLabel().isNotEmpty() ? " | label \"" + p.getLabel() + "\"" : juce::String())
           + (p.isAutomatable() ? "" : " | not automatable");
}

// Names, ranges (as texts), steps, defaults and order of the host's list, against the
// committed snapshot: a change to the list breaks hosts' automation and must be deliberate.
TEST_P (ParameterList, MatchesTheCommittedSnapshot)
{
    if (isLv2())
        GTEST_SKIP() << "JUCE's LV2 host lists parameters in its own order; the VST3 list is the snapshot";

    auto p = load();
    ASSERT_NE (p, nullptr);

    juce::StringArray actual;
    for (auto* parameter : pluginParameters (*p))
        actual.add (juce::String (actual.size()) + " | " + describe (*parameter));

    const auto file = dataFolder().getChildFile ("parameters.snapshot");

    if (std::getenv ("SHARDEX_UPDATE_SNAPSHOT") != nullptr)
    {
        ASSERT_TRUE (file.replaceWithText (actual.joinIntoString ("\n") + "\n"));
        GTEST_SKIP() << "snapshot rewritten: " << file.getFullPathName();
    }

    juce::StringArray expected;
    expected.addLines (file.loadFileAsString());
    expected.removeEmptyStrings();

    juce::String diff;
    for (int i = 0; i < juce::jmax (expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i])
            diff << "- " << expected[i] << "\n+ " << actual[i] << "\n";

    EXPECT_TRUE (diff.isEmpty()) << "The plug-in's parameter list differs from " << file.getFullPathName() << ":\n" << diff
                                 << "If the change is deliberate (it breaks saved automation in hosts), rewrite the snapshot with\n"
                                 << "  SHARDEX_UPDATE_SNAPSHOT=1 shardex_validator --gtest_filter='*MatchesTheCommittedSnapshot*'\n"
                                 << "and commit it with the change.";
}

// Both formats offer the same parameters.
TEST_P (ParameterList, BothFormatsOfferTheSameParameters)
{
    if (! isLv2())
        GTEST_SKIP() << "compared from the LV2 side";

    auto lv2 = load();
    auto vst3 = loadPlugin (allFormats()[0]);
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    juce::StringArray a, b;
    for (auto* parameter : pluginParameters (*lv2))
        a.add (parameter->getName (1024));
    for (auto* parameter : pluginParameters (*vst3))
        b.add (parameter->getName (1024));

    a.sort (false);
    b.sort (false);
    EXPECT_EQ (a.joinIntoString ("\n"), b.joinIntoString ("\n"));
}

INSTANTIATE_TEST_SUITE_P (Formats, ParameterList, ::testing::ValuesIn (allFormats()), formatName);
}
}
