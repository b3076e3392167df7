// A host's saved state is outside input like a preset: capped in size, and refused when its
// references would make the parser read past the text or take minutes.

#include "unit/support/ProductProcessor.h"
#include "unit/support/StateBlock.h"

#include "core/presets/PresetFile.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (HostStateLimits, TextsInAnyScriptComeBackWithTheStateAsWrittenNowOrBefore)
{
    ProductPresetWorld world;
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
            auto second = corvel::createPluginInstance<ProductProcessor>();
            second->setStateInformation (state->getData(), (int) state->getSize());
            EXPECT_TRUE (second->getMacroNames()[2] == name + "2") << c.text << (state == &saved ? "" : ", as JUCE writes it");
        }
    }
}

TEST (HostStateLimits, ALoneSurrogateInANameComesBackAsTheReplacementCharacter)
{
    ProductPresetWorld world;
    auto& p = world.start();
    // A host's or a paste's: no character, which JUCE writes as a reference no parser reads.
    p.getMacroNames().set (1, "a" + juce::String::charToString (0xdc00));
    world.set ("dry", -7.0f);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    auto second = corvel::createPluginInstance<ProductProcessor>();
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (second->getMacroNames()[1] == juce::String::fromUTF8 ("a\xef\xbf\xbd"));
    EXPECT_FLOAT_EQ (second->getParameterTree().getRawParameterValue ("dry")->load(), -7.0f);
}
