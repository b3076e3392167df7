/*
 * Loads hosted instances of the plug-in, gives them states from earlier versions and then broken
 * or hostile state bytes and XML, and checks what each instance saves back and renders. Each test
 * loads one instance and reuses it for every case in turn, so every restore must replace what the
 * case before it left. The helpers read a saved state: hasConnection searches the modulation
 * matrix, processOrderOf joins the block order and param reads one PARAMS attribute. Every case
 * ends by rendering noise and expecting findOutputFault to report nothing.
 */
#include "HostedPlugin.h"
#include "OutputChecks.h"
#include "StateEdits.h"

#include <cmath>

namespace shardex::validator
{
namespace
{
using StateInput = HostedPluginTest;

// Null when the fixture file is missing or does not parse, which the callers assert against.
std::unique_ptr<juce::XmlElement> fixture (const juce::String& name)
{
    return juce::parseXML (dataFolder().getChildFile ("fixtures").getChildFile (name));
}

// False when MODULATIONS or its matrix is absent. Any child of the matrix counts, whatever its
// tag, when both attributes match exactly.
bool hasConnection (const juce::XmlElement& state, const juce::String& source, const juce::String& destination)
{
    if (auto* modulations = state.getChildByName ("MODULATIONS"))
        if (auto* matrix = modulations->getChildByName ("matrix"))
            for (auto* c : matrix->getChildIterator())
                if (c->getStringAttribute ("source") == source && c->getStringAttribute ("destination") == destination)
                    return true;

    return false;
}

/** The saved process order, "A,B,C". */
juce::String processOrderOf (const juce::XmlElement& state)
{
    juce::StringArray ids;

    if (auto* order = state.getChildByName ("PROCESSBLOCKS"))
        for (int i = 0; order->hasAttribute ("item" + juce::String (i)); ++i)
            ids.add (order->getStringAttribute ("item" + juce::String (i)));

    return ids.joinIntoString (",");
}

double param (const juce::XmlElement& state, const juce::String& id)
{
    auto* params = state.getChildByName ("PARAMS");
    // NaN when PARAMS or the attribute is missing, so an EXPECT_NEAR on it fails rather than
    // passing on a default of zero.
    return params != nullptr ? params->getDoubleAttribute (id, std::nan ("")) : std::nan ("");
}

// States saved by earlier versions load as they sounded: per-type filter values move to the
// shared ones (connections too), and the envelope keeps its old behaviour exactly when an
// active connection used it and the state does not say.
TEST_P (StateInput, EarlierVersionsLoadAsExpected)
{
    struct Expected { const char* id; double value; };
    struct Case
    {
        const char* file;
        std::vector<Expected> params;
        std::vector<std::pair<const char*, const char*>> connections;
    };

    // Each case names a fixture, the PARAMS values its upgrade must produce and the connections
    // that must exist afterwards.
    const Case cases[] = {
        { "per-type-filters-with-envelope.xml",
          { { "InputFilterType", 1 }, { "InputFilterFreq", 1500 }, { "InputFilterRes", 0.4 }, { "OutputFilterType", 3 },
            { "OutputFilterFreq", 220 }, { "OutputFilterRes", 0.7 }, { "LegacyEnvMode", 1 }, { "dry", -12 }, { "wet", -3 } },
          { { "EnvProcessor0", "OutputFilterFreq" }, { "LfoProcessor0", "InputFilterRes" } } },
        { "envelope-connection-inactive.xml",
          { { "InputFilterFreq", 2500 }, { "LegacyEnvMode", 0 }, { "dry", -20 } },
          { { "LfoProcessor1", "bitCrusherDrive" } } },
        { "legacy-flag-present.xml",
          { { "InputFilterFreq", 700 }, { "InputFilterType", 2 }, { "LegacyEnvMode", 0 }, { "wet", -6 } },
          { { "EnvProcessor0", "dry" } } },
    };

    // One instance takes all three fixtures in turn, so each restore must replace the values the
    // previous one left.
    auto p = load();
    ASSERT_NE (p, nullptr);

    for (const auto& c : cases)
    {
        auto old = fixture (c.file);
        ASSERT_NE (old, nullptr) << c.file;
        restoreState (*p, *old);
        settle (*p);

        // The checks read what the plug-in would save now, not the fixture, so they see the
        // upgraded state.
        auto state = stateXml (*p);
        ASSERT_NE (state, nullptr) << c.file;

        // The tolerance is relative plus absolute: for 1500 it is 1500 × 1e-4 + 1e-4 = 0.1501, and
        // for 0 it is 1e-4.
        for (const auto& e : c.params)
            EXPECT_NEAR (param (*state, e.id), e.value, std::abs (e.value) * 1.0e-4 + 1.0e-4) << c.file << " " << e.id;

        for (const auto& [source, destination] : c.connections)
            EXPECT_TRUE (hasConnection (*state, source, destination)) << c.file << ": " << source << " > " << destination;

        // No per-type value survives the upgrade.
        EXPECT_FALSE (state->getChildByName ("PARAMS")->hasAttribute ("InputFilterBandpassFreq")) << c.file;
        // Neither the per-type attribute nor a connection to a per-type destination may remain in
        // any upgraded state.
        EXPECT_FALSE (hasConnection (*state, "EnvProcessor0", "OutputFilterCombFreq")) << c.file;

        EXPECT_EQ (findOutputFault (render (*p, makeNoise (4800, 1), [] { return 480; })), "") << c.file;
    }

    auto current = stateXml (*p);
    // The last fixture restored is legacy-flag-present.xml, so these read its process order and
    // macro names as the instance keeps them.
    EXPECT_EQ (current->getChildByName ("PROCESSBLOCKS")->getIntAttribute ("item0"), 2);
    EXPECT_EQ (current->getChildByName ("MACRONAMES")->getStringAttribute ("item2"), "three");
}

juce::MemoryBlock wrapped (const juce::String& text)
{
    // JUCE's binary wrapper around any text: magic, length, text and its terminator.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts the terminating zero byte: "<a/>" has 4 bytes, so 5 is written.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Broken, garbage and hostile state bytes are refused or made harmless: nothing crashes, the
// plug-in keeps its state when it refuses one, never holds a non-finite value, never writes or
// reads outside its folders, and goes on producing finite audio.
TEST_P (StateInput, BrokenAndHostileStatesAreRefusedOrNeutralised)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    auto good = fixture ("legacy-flag-present.xml");
    ASSERT_NE (good, nullptr);
    restoreState (*p, *good);
    settle (*p);
    // These are the reference: every refused input below must leave the saved state text equal to
    // goodText.
    const auto goodBytes = savePluginBytes (*p);
    const auto goodText = stateXml (*p)->toString();

    // Keeps only the first half of the saved bytes.
    juce::MemoryBlock truncated (goodBytes.getData(), goodBytes.getSize() / 2);
    juce::MemoryBlock wrongMagic (goodBytes);
    // Flips bits in the second byte, which lies inside the four-byte magic in the layout wrapped()
    // writes.
    static_cast<char*> (wrongMagic.getData())[1] ^= 0x55;
    juce::MemoryBlock lyingLength (goodBytes);
    // In that layout bytes 4 to 7 hold the little-endian length, so byte 7 is its top byte.
    static_cast<unsigned char*> (lyingLength.getData())[7] = 0x7f;  // claims about 2 GB
    juce::MemoryBlock garbage;
    {
        juce::Random random (5);
        // Each step appends one to three bytes of the loop counter. The fixed seed makes the same
        // garbage on every run.
        for (int i = 0; i < 100000; ++i)
            garbage.append (&i, (size_t) (random.nextInt (3) + 1));
    }

    // 200000 opening tags, so reading it must cope with, or refuse, nesting that deep.
    const auto deep = "<Shardex>" + juce::String::repeatedString ("<a>", 200000) + "</Shardex>";

    juce::StringArray manyAttributes;
    for (int i = 0; i < 20000; ++i)
        manyAttributes.add ("x" + juce::String (i) + "=\"" + juce::String (i) + "\"");
    // XML of unusual size: 20000 attributes that PARAMS does not know, beside dry, and a macro
    // name of two million characters.
    const auto huge = "<Shardex><PARAMS " + manyAttributes.joinIntoString (" ") + " dry=\"-1\"/><MACRONAMES item0=\""
                      + juce::String::repeatedString ("m", 2000000) + "\"/></Shardex>";

    const struct { const char* name; juce::MemoryBlock bytes; } refused[] = {
        { "empty", {} },
        { "truncated", truncated },
        { "wrong magic", wrongMagic },
        { "length beyond the data", lyingLength },
        { "garbage", garbage },
        { "other root", wrapped ("<Other><PARAMS dry=\"5\"/></Other>") },
        { "unclosed", wrapped ("<Shardex><PARAMS dry=\"5\"") },
        { "deeply nested", wrapped (deep) },
    };

    // Each input goes in as raw bytes and is not parsed here, so only the plug-in's own reading
    // can reject it.
    for (const auto& c : refused)
    {
        restorePluginBytes (*p, c.bytes);
        settle (*p);
        EXPECT_EQ (stateXml (*p)->toString(), goodText) << c.name;
        EXPECT_EQ (findOutputFault (render (*p, makeNoise (4800, 2), [] { return 480; })), "") << c.name;
    }

    // Accepted as a state, but nothing in it may do harm.
    const auto sandbox = sandboxRoot();
    // A preset outside the preset folders that sets dry to -33. Two hostile states below point
    // lastPreset at it, one by a relative path and one by its full path.
    sandbox.getChildFile ("outside.qzpreset").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                              "<Shardex><PARAMS dry=\"-33\"/></Shardex>\n");
    // Each of these parses as XML, so the plug-in takes it as a state. The checks are that nothing
    // in it does harm.
    const juce::String hostile[] = {
        "<Shardex><PARAMS dry=\"nan\" wet=\"inf\" InputFilterFreq=\"-inf\" InputFilterRes=\"1e39\" bitCrusherDrive=\"NaN\"/>"
        "<MODULATIONS><matrix><connection source=\"LfoProcessor0\" destination=\"wet\" depth=\"nan\" panning=\"inf\"/>"
        "<connection source=\"Nobody\" destination=\"nothing\" depth=\"1\"/></matrix></MODULATIONS></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><MORPHWAVETABLE path=\"../../../../escape.wav\" size=\"2048\" data=\"8.AAAAAAAAAAA\"/></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><MORPHWAVETABLE path=\"" + sandbox.getChildFile ("absolute.wav").getFullPathName()
            + "\" size=\"2048\" data=\"8.AAAAAAAAAAA\"/></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><MORPHWAVETABLE path=\"sub/../../escape2.wav\" size=\"-5\" data=\"zzzz\"/></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><lastPreset root=\"USER\" path=\"../../../../../../outside.qzpreset\" dirty=\"0\"/></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><lastPreset root=\"FACTORY\" path=\"" + sandbox.getChildFile ("outside.qzpreset").getFullPathName()
            + "\"/></Shardex>",
        "<Shardex><PARAMS dry=\"-1\"/><PROCESSBLOCKS item0=\"7\" item1=\"-3\" item2=\"2\" item3=\"2\"/>"
        "<FROZENPARAMS nothing=\"1\" dry=\"banana\"/><MIDIMAPPING dry=\"9999\" wet=\"-1\" bitCrusherCrush=\"1e30\"/></Shardex>",
        huge,
    };

    for (const auto& text : hostile)
    {
        auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << text;
        restoreState (*p, *xml);
        settle (*p);

        auto state = stateXml (*p);
        ASSERT_NE (state, nullptr);

        // Every PARAMS value saved back must be finite, whatever text the state gave.
        if (auto* params = state->getChildByName ("PARAMS"))
            for (int i = 0; i < params->getNumAttributes(); ++i)
                EXPECT_TRUE (std::isfinite (params->getAttributeValue (i).getDoubleValue())) << params->getAttributeName (i) << " from " << text;

        // depth and panning are checked only on connections that carry them.
        for (auto* connection : state->getChildByName ("MODULATIONS")->getChildByName ("matrix")->getChildIterator())
            for (auto* attribute : { "depth", "panning" })
                if (connection->hasAttribute (attribute))
                    EXPECT_TRUE (std::isfinite (connection->getDoubleAttribute (attribute))) << attribute << " from " << text;

        // Every hostile state sets dry to -1 or nan, so -33 can only come from the preset file
        // written above.
        EXPECT_NE (param (*state, "dry"), -33.0) << "a preset outside the preset folders was loaded: " << text;
        auto order = juce::StringArray::fromTokens (processOrderOf (*state), ",", "");
        order.sort (false);
        // Once sorted, the order must read 0,1,2, meaning each block is named exactly once in
        // whatever order. sort (false) sorts ascending and case-sensitively.
        EXPECT_EQ (order.joinIntoString (","), "0,1,2") << "an order that does not name each block once was taken: " << text;
        EXPECT_EQ (findOutputFault (render (*p, makeNoise (4800, 3), [] { return 480; })), "") << text;
    }

    // Ids that name no block are dropped: the order converted presets carry runs the three
    // blocks in their order.
    restoreState (*p, *juce::parseXML ("<Shardex><PARAMS dry=\"-1\"/><PROCESSBLOCKS type=\"INTARRAY\" item0=\"0\" item1=\"1\" "
                                       "item2=\"2\" item3=\"3\"/></Shardex>"));
    settle (*p);
    // item3 names no block and is dropped, which leaves the three blocks in the order given.
    EXPECT_EQ (processOrderOf (*stateXml (*p)), "0,1,2");
    EXPECT_EQ (findOutputFault (render (*p, makeNoise (4800, 4), [] { return 480; })), "");

    // Nothing was written where a path pointed outside the plug-in's folders.
    EXPECT_EQ (sandbox.findChildFiles (juce::File::findFiles, true, "escape*").size(), 0);
    // The third hostile state pointed the wavetable path at this file by its full path.
    EXPECT_FALSE (sandbox.getChildFile ("absolute.wav").exists());
}

// Runs both tests once for each format allFormats gives, each named by formatName.
INSTANTIATE_TEST_SUITE_P (Formats, StateInput, ::testing::ValuesIn (allFormats()), formatName);
}
}
