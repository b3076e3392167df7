#include "HostedPlugin.h"
#include "StateEdits.h"

namespace shardex::validator
{
namespace
{
using StateRoundTrip = HostedPluginTest;

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a.getSample (c, i) != b.getSample (c, i))
                return i;

    return -1;
}

// Every parameter away from its default, then everything else in the plug-in's own state;
// a fresh instance given the saved state saves the same bytes and sounds the same.
TEST_P (StateRoundTrip, EverythingChangedRestoresIntoAFreshInstance)
{
    juce::Random random (2024);
    auto first = load();
    ASSERT_NE (first, nullptr);

    for (auto* parameter : pluginParameters (*first))
        if (parameter->getName (100) != "--")
            parameter->setValueNotifyingHost (nonDefaultValue (*parameter, random));

    // Something must be heard for the renders to say anything: the wet signal stays on.
    findParameter (*first, "Output - Wet Bypass")->setValueNotifyingHost (1.0f);
    findParameter (*first, "Output - Wet")->setValueNotifyingHost (0.8f);

    settle (*first);

    auto edited = stateXml (*first);
    ASSERT_NE (edited, nullptr);
    changeEverythingButParameters (*edited, random);
    restoreState (*first, *edited);
    settle (*first);

    const auto saved = savePluginBytes (*first);
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (savedXml, nullptr);

    // What was set is what is saved.
    EXPECT_EQ (savedXml->getChildByName ("PROCESSBLOCKS")->getIntAttribute ("item0"), 1);
    EXPECT_EQ (savedXml->getChildByName ("MACRONAMES")->getStringAttribute ("item1"), "grit & \"air\"");
    EXPECT_EQ (savedXml->getChildByName ("FROZENPARAMS")->getIntAttribute ("wet"), 1);
    EXPECT_EQ (savedXml->getChildByName ("MIDIMAPPING")->getIntAttribute ("dry"), 7);
    EXPECT_EQ (savedXml->getChildByName ("MODULATIONS")->getChildByName ("matrix")->getNumChildElements(), 8);
    EXPECT_EQ (savedXml->getChildByName ("MORPHWAVETABLE")->getIntAttribute ("size"), 2048);

    auto second = load();
    ASSERT_NE (second, nullptr);
    restorePluginBytes (*second, saved);
    settle (*second);

    const auto again = savePluginBytes (*second);
    EXPECT_TRUE (again == saved) << "first:\n" << savedXml->toString() << "\nsecond:\n"
                                 << juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize())->toString();

    // Every host parameter reads the same in both. JUCE's LV2 host keeps the value it last
    // sent to the first instance rather than the one the plug-in made of it, so only VST3.
    const auto a = pluginParameters (*first), b = pluginParameters (*second);
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size() && ! isLv2(); ++i)
        EXPECT_EQ (a[i]->getValue(), b[i]->getValue()) << a[i]->getName (100);

    // The same noise sounds the same. A second of silence first lets every smoothing ramp
    // of both reach its value and every delay line empty, whatever each instance went through
    // before; prepareToPlay then restarts the modulation sources.
    const auto silence = makeNoise (48000, 1, 0.0f);
    const auto noise = makeNoise (96000, 5);
    juce::AudioBuffer<float> outputs[2];
    int index = 0;

    for (auto* p : { first.get(), second.get() })
    {
        render (*p, silence, [] { return 512; });
        p->releaseResources();
        p->prepareToPlay (48000.0, 512);
        outputs[index++] = render (*p, noise, [] { return 512; });
    }

    EXPECT_EQ (firstDifference (outputs[0], outputs[1]), -1);
    EXPECT_GT (outputs[0].getMagnitude (0, 96000), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Formats, StateRoundTrip, ::testing::ValuesIn (allFormats()), formatName);
}
}
