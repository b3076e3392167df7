// A host's saved state is outside input like a preset: capped in size, and refused when its
// references would make the parser read past the text or take minutes.

#include "unit/support/PresetTestSupport.h"
#include "unit/support/StateBlock.h"

#include "core/presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::MemoryBlock stateWith (corvel::PluginProcessor& p, const std::function<void (juce::XmlElement&)>& change)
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
