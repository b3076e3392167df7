/*
 * Checks corvel::splint::convertPreset on small Splint trees built in memory and converted against
 * a fixed target. A table-driven test wraps PARAMS attribute text in a Splint root, converts it,
 * and compares three things: the attributes left, the wet level, and the modulation connections
 * listed in matrix order. A second test converts a whole tree and checks the root, the order of
 * its children, the fixed module states and the appended processing order. A last one checks that
 * isSplintPreset matches the root tag exactly.
 */
#include "unit/support/TestSupport.h"

#include "core/splint/SplintPresetConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace shardex::test;

namespace
{
// Its name and version come back as the converted root's tag, version and convertedBy. The table's
// wet="40" row ends at the pair's upper bound, 18.
const corvel::SplintConversionTarget shardexTarget { "Shardex", "1.1.4", { -48.0, 18.0 } };

// Builds the tree from text and converts it in place. The root is dereferenced unchecked, so the
// attribute text must keep the XML well formed.
std::unique_ptr<juce::XmlElement> convert (const juce::String& paramsAttributes)
{
    auto root = juce::parseXML ("<Splint company=\"Quenby\" version=\"1.0.2\"><PARAMS " + paramsAttributes + "/></Splint>");
    corvel::splint::convertPreset (*root, shardexTarget);
    return root;
}

// Writes each connection as its destination and its depth to four decimals, e.g. "bitCrusherDrive
// -0.2500", so depths compare as plain text. No MODULATIONS gives an empty list; a MODULATIONS is
// assumed to hold a matrix child.
juce::StringArray connectionsOf (const juce::XmlElement& root)
{
    juce::StringArray connections;

    if (auto* modulations = root.getChildByName ("MODULATIONS"))
        for (auto* c : modulations->getChildByName ("matrix")->getChildIterator())
            connections.add (c->getStringAttribute ("destination") + " "
                             + juce::String (c->getDoubleAttribute ("depth"), 4));

    return connections;
}

// Keeps document order, so a test can check where conversion adds an attribute as well as whether
// it does.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));

    return names;
}

// Marks an attribute that must not exist. It is also the fallback passed to getStringAttribute, so
// a missing attribute reads as this word and fails against any real value.
const char* const absent = "absent";
}

// The rules for the parameters, with the values from outside that must not pass as they are:
// a missing filter setting, a negative or non-finite resonance, a "nan" depth, a level beyond
// its range.
TEST (SplintConversion, ParametersConvertByTheirRules)
{
    // One row: the PARAMS text in, the attributes expected afterwards, the expected wet, and the
    // connections expected.
    struct Case
    {
        const char* name;
        const char* params;
        std::map<juce::String, juce::String> expected;  // value text, or `absent`
        // Expected level in decibels. nullopt means the converted PARAMS must have no wet at all.
        std::optional<double> wet;
        std::vector<const char*> connections;
    };

    // Row one: with resonance 0.5 the expectation divides by 1 + 3.99999 × 0.5 = 2.999995, so wet
    // 0 becomes about -9.54 dB. Row three: depths 25, 100 and 50 become -0.25, -1 and -0.25. Depth
    // 0 and depth -5 yield no connection, yet their attributes still go.
    const Case cases[] = {
        { "high-pass with resonance lowers the level",
          R"(filterType="1" hipassFreq="1000" hipassRes="0.5" wet="0" lowpassFreq="300" lowpassRes="0.9")",
          { { "OutputFilterType", "2" }, { "OutputFilterFreq", "1000" }, { "OutputFilterRes", "0.5" }, { "OutputFilterActive", "1" },
            { "hipassFreq", absent }, { "hipassRes", absent }, { "lowpassFreq", "300" }, { "lowpassRes", "0.9" },
            { "filterType", absent }, { "bypassFilter", absent } },
          20.0 * std::log10 (1.0 / 2.999995), {} },
        { "a bypassed filter leaves the level",
          R"(bypassFilter="1" filterType="0" lowpassFreq="500" lowpassRes="1" wet="-3")",
          { { "OutputFilterActive", "0" }, { "OutputFilterType", "0" }, { "OutputFilterFreq", "500" }, { "OutputFilterRes", "1" } },
          -3.0, {} },
        { "depths become connections from the first LFO",
          R"(filterFreqModDepth="50" lowpassFreq="10010" driveModDepth="25" crushModDepth="0" downsampModDepth="-5" filterResModDepth="100")",
          { { "driveModDepth", absent }, { "crushModDepth", absent }, { "downsampModDepth", absent },
            { "filterResModDepth", absent }, { "filterFreqModDepth", absent } },
          std::nullopt, { "bitCrusherDrive -0.2500", "OutputFilterRes -1.0000", "OutputFilterFreq -0.2500" } },
        { "without filter settings the filter keeps our defaults",
          R"(wet="-6")",
          { { "OutputFilterActive", "1" }, { "OutputFilterType", "0" }, { "OutputFilterFreq", absent }, { "OutputFilterRes", absent } },
          -6.0, {} },
        { "a negative resonance adds no gain",
          R"(lowpassFreq="800" lowpassRes="-0.25" wet="0")",
          { { "OutputFilterRes", "-0.25" } }, 0.0, {} },
        { "non-finite values are absent",
          R"(lowpassFreq="inf" lowpassRes="nan" wet="0" drive="nan" crush="12" driveModDepth="nan" filterFreqModDepth="inf")",
          { { "OutputFilterFreq", absent }, { "OutputFilterRes", absent }, { "bitCrusherDrive", absent }, { "drive", absent },
            { "bitCrusherCrush", "12" }, { "driveModDepth", absent } },
          0.0, {} },
        { "a level beyond its range is limited before the compensation",
          R"(lowpassRes="0.5" wet="40")",
          {}, 18.0 + 20.0 * std::log10 (1.0 / 2.999995), {} },
        { "without a level none is written",
          R"(lowpassRes="0.5")",
          { { "wet", absent } }, std::nullopt, {} },
    };

    // Every row converts a fresh tree, so no row sees another's result.
    for (const auto& c : cases)
    {
        const auto root = convert (c.params);
        const auto* params = root->getChildByName ("PARAMS");

        for (const auto& [name, value] : c.expected)
        {
            // When an attribute that should be gone is found, its text is printed to show what
            // leaked through.
            if (value == absent)
                EXPECT_FALSE (params->hasAttribute (name)) << c.name << ": " << name << " = " << params->getStringAttribute (name);
            else
                EXPECT_EQ (params->getStringAttribute (name, absent), value) << c.name << ": " << name;
        }

        // A tolerance of 1e-6 dB absorbs the rounding of the logarithm in the expected values.
        if (c.wet.has_value())
            EXPECT_NEAR (params->getDoubleAttribute ("wet"), *c.wet, 1.0e-6) << c.name;
        else
            EXPECT_FALSE (params->hasAttribute ("wet")) << c.name;

        // Compared in order, so the order in which connections are appended is part of the rule.
        // An empty vector expects no connection at all.
        EXPECT_EQ (connectionsOf (*root), juce::StringArray (c.connections.data(), (int) c.connections.size())) << c.name;

        // Whatever the row, no attribute left in PARAMS may read as a non-finite number. Text that
        // is no number reads as 0 through getDoubleValue and passes.
        for (int i = 0; i < params->getNumAttributes(); ++i)
            EXPECT_TRUE (std::isfinite (params->getAttributeValue (i).getDoubleValue()))
                << c.name << ": " << params->getAttributeName (i) << " = " << params->getAttributeValue (i);
    }
}

// The whole tree: renames in place, the fixed module states, the connection's layout, the
// root's tag and version, and the elements appended in order.
TEST (SplintConversion, PresetBecomesOursWithItsModulationsAndOrder)
{
    // Besides PARAMS, the tree carries an extra root attribute, an unknown child and Splint's own
    // PROCESSBLOCKS, to show what is kept, renamed and appended.
    auto root = juce::parseXML (R"(<Splint company="Quenby" version="1.0.2" author="Ann">
        <PARAMS bypassDrySignal="1" bypassWetSignal="0" drive="40" crush="30" downsamp="10" lfoSyncOrFree="1"
                lfoSyncedPeriod="3" lfoWaveform="2" lfoFreeRate="2.5" driveModDepth="25" dry="-12"/>
        <Other x="1"/>
        <PROCESSBLOCKS item0="2" item1="1" item2="0"/>
    </Splint>)");
    corvel::splint::convertPreset (*root, shardexTarget);

    EXPECT_EQ (root->getTagName(), "Shardex");
    // The root keeps its attributes in place; convertedBy is added last and carries the target's
    // version.
    EXPECT_EQ (attributeNames (*root).joinIntoString (","), "company,version,author,convertedBy");
    EXPECT_EQ (root->getStringAttribute ("version"), "1.1.4");
    EXPECT_EQ (root->getStringAttribute ("convertedBy"), "1.1.4");

    juce::StringArray children;
    for (auto* child : root->getChildIterator())
        children.add (child->getTagName());
    // Existing children stay where they were. MODULATIONS and then a second PROCESSBLOCKS are
    // appended after them.
    EXPECT_EQ (children.joinIntoString (","), "PARAMS,Other,PROCESSBLOCKS,MODULATIONS,PROCESSBLOCKS");

    const auto* params = root->getChildByName ("PARAMS");
    // Both bypass flags are inverted. The module switches take fixed values whatever the input.
    // The drive, crush, downsampling and LFO values keep their values under new names, the LFO
    // ones with index 0.
    const std::pair<const char*, const char*> expected[] = {
        { "bypassDrySignal", "0" }, { "bypassWetSignal", "1" }, { "InputFilterActive", "0" }, { "waveCrusherActive", "0" },
        { "freqProcessorActive", "0" }, { "bitCrusherActive", "1" }, { "waveCrusherLatencyOption", "2" },
        { "bitCrusherDrive", "40" }, { "bitCrusherCrush", "30" }, { "bitCrusherDownsamp", "10" }, { "lfo0SyncOrFree", "1" },
        { "lfo0SyncedPeriod", "3" }, { "lfo0Waveform", "2" }, { "lfo0FreeRate", "2.5" }, { "dry", "-12" },
    };
    for (auto [name, value] : expected)
        EXPECT_EQ (params->getStringAttribute (name, absent), value) << name;

    for (auto* old : { "drive", "crush", "downsamp", "lfoSyncOrFree", "lfoSyncedPeriod", "lfoWaveform", "lfoFreeRate" })
        EXPECT_FALSE (params->hasAttribute (old)) << old;

    // The single connection comes from driveModDepth="25". Its uuid is random, so only its length
    // and alphabet are checked.
    const auto* connection = root->getChildByName ("MODULATIONS")->getChildByName ("matrix")->getFirstChildElement();
    ASSERT_NE (connection, nullptr);
    EXPECT_EQ (connection->getTagName(), "connection");
    EXPECT_EQ (attributeNames (*connection).joinIntoString (","), "uuid,source,destination,depth");
    EXPECT_EQ (connection->getStringAttribute ("uuid").length(), 32);
    EXPECT_TRUE (connection->getStringAttribute ("uuid").containsOnly ("0123456789abcdef"));
    EXPECT_EQ (connection->getStringAttribute ("source"), "LfoProcessor0");

    // Index 4 is the appended PROCESSBLOCKS, not Splint's own at index 2. It gains a type and a
    // fourth item.
    const auto* order = root->getChildElement (4);
    EXPECT_EQ (attributeNames (*order).joinIntoString (","), "type,item0,item1,item2,item3");
    EXPECT_EQ (order->getStringAttribute ("type"), "INTARRAY");
    EXPECT_EQ (order->getStringAttribute ("item3"), "3");

    // Without parameters only the root changes and the order is appended.
    auto bare = juce::parseXML (R"(<Splint version="1.0"><Other/></Splint>)");
    corvel::splint::convertPreset (*bare, shardexTarget);
    // The exact text shows that without PARAMS no MODULATIONS is added, and only the root's tag,
    // version and convertedBy change.
    EXPECT_EQ (bare->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<Shardex version="1.1.4" convertedBy="1.1.4"><Other/><PROCESSBLOCKS type="INTARRAY" item0="0" item1="1" item2="2" item3="3"/></Shardex>)");
}

TEST (SplintConversion, OnlyTheExactRootTagIsSplint)
{
    // Case matters: only the exact spelling "Splint" is accepted.
    EXPECT_TRUE (corvel::splint::isSplintPreset (juce::XmlElement ("Splint")));
    EXPECT_FALSE (corvel::splint::isSplintPreset (juce::XmlElement ("splint")));
    EXPECT_FALSE (corvel::splint::isSplintPreset (juce::XmlElement ("SPLINT")));
    EXPECT_FALSE (corvel::splint::isSplintPreset (juce::XmlElement ("Shardex")));
}
