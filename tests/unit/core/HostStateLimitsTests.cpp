// A host's saved state is outside input like a preset: capped in size, and refused when its
// references would make the parser read past the text or take minutes.

#include "unit/support/PresetTestSupport.h"
#include "unit/support/StateBlock.h"

#include "core/presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::MemoryBlock stateWith (ShardexProcessor& p, const std::function<void (juce::XmlElement&)>& change)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    change (*xml);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

void setDry (juce::XmlElement& state, float dry)
{
    state.getChildByName ("PARAMS")->setAttribute ("dry", dry);
}
}

TEST (HostStateLimits, StatesLargerThanAPresetMayBeOrSlowToParseAreRefusedQuickly)
{
    PresetWorld world;
    auto& p = world.start();
    const auto before = world.value ("dry");

    struct Case { const char* what; juce::MemoryBlock state; bool accepted; };
    const Case cases[] = {
        { "a valid state", stateWith (p, [] (auto& s) { setDry (s, -11.0f); }), true },
        { "larger than the cap", stateWith (p, [] (auto& s)
          {
              setDry (s, -12.0f);
              s.setAttribute ("padding", juce::String::repeatedString ("x", (int) corvel::presetfile::maxFileBytes));
          }), false },
        // 5.8 MB of one attribute's line ends: minutes in JUCE's parser.
        { "a value full of references", stateWith (p, [] (auto& s)
          {
              setDry (s, -13.0f);
              s.setAttribute ("notes", juce::String::repeatedString ("a\n", 960000));
          }), false },
    };

    for (auto& c : cases)
    {
        world.set ("dry", before);
        const auto start = threadCpuMilliseconds();
        p.setStateInformation (c.state.getData(), (int) c.state.getSize());
        EXPECT_LT (threadCpuMilliseconds() - start, 1000.0) << c.what;
        EXPECT_EQ (world.value ("dry") != before, c.accepted) << c.what;
    }
}

TEST (HostStateLimits, ABrokenReferenceAtTheEndOfAStateIsRefused)
{
    PresetWorld world;
    auto& p = world.start();
    const auto before = world.value ("dry");

    // Unterminated at the very end (JUCE reads past the text), or no character at all.
    for (auto* text : { "<Shardex>&#x", "<Shardex>&#X", "<Shardex>&#x1", "<Shardex>&#x10FFF",
                        "<Shardex><PARAMS dry=\"-5\" x=\"&#x", "<Shardex><PARAMS dry=\"-5\" x=\"&#x41\"/></Shardex>",
                        "<Shardex><PARAMS dry=\"-5\" x=\"&#xD800;\"/></Shardex>" })
    {
        const auto block = stateBlockOf (text, std::strlen (text));
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (world.value ("dry"), before) << text;
    }
}

TEST (HostStateLimits, TextsInAnyScriptComeBackWithTheStateAsWrittenNowOrBefore)
{
    PresetWorld world;
    auto& p = world.start();

    struct Case { const char* text; int times; };
    const Case cases[] = { { "\xd1\x8f", 6000 }, { "\xe4\xb8\xad", 6000 }, { "\xce\xb1\xce\xb2 ab ", 2000 },
                           { "\xf0\x9f\x98\x80", 6000 }, { "\xd8\xb9\n", 6000 } };

    for (auto& c : cases)
    {
        const auto name = juce::String::repeatedString (juce::String::fromUTF8 (c.text), c.times);

        for (int i = 0; i < 3; ++i)
            p.getMacroNames().set (i, name + juce::String (i));

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        // As JUCE writes it, every character beyond ASCII a reference, as older versions did.
        juce::MemoryBlock asJuceWritesIt;
        juce::AudioProcessor::copyXmlToBinary (*juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()),
                                               asJuceWritesIt);

        for (auto* state : { &saved, &asJuceWritesIt })
        {
            auto second = corvel::createPluginInstance<ShardexPlugin>();
            second->setStateInformation (state->getData(), (int) state->getSize());
            EXPECT_TRUE (second->getMacroNames()[2] == name + "2") << c.text << (state == &saved ? "" : ", as JUCE writes it");
        }
    }
}

TEST (HostStateLimits, ALoneSurrogateInANameComesBackAsTheReplacementCharacter)
{
    PresetWorld world;
    auto& p = world.start();
    // A host's or a paste's: no character, which JUCE writes as a reference no parser reads.
    p.getMacroNames().set (1, "a" + juce::String::charToString (0xdc00));
    world.set ("dry", -7.0f);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    auto second = corvel::createPluginInstance<ShardexPlugin>();
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (second->getMacroNames()[1] == juce::String::fromUTF8 ("a\xef\xbf\xbd"));
    EXPECT_FLOAT_EQ (second->getParameterTree().getRawParameterValue ("dry")->load(), -7.0f);
}
