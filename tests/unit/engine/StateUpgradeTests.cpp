/*
 * Checks how saved state is upgraded in place. Per-type filter frequencies and resonances collapse
 * into one pair chosen by the stored type. Connections aimed at per-type parameters are re-aimed,
 * and a LegacyEnvMode flag is derived from envelope connections. Each test parses XML text, runs
 * one upgrade function on the element and inspects the attributes left.
 */
#include "engine/StateUpgrade.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }
}

TEST (StateUpgrade, PerTypeFilterValuesBecomeTheSingleFrequencyAndResonance)
{
    // Type 1 picks the Bandpass values and type 3 the Comb ones. Eight attributes go in; the five
    // per-type ones are replaced by four single values, so seven remain.
    auto params = xml (R"(<PARAMS InputFilterType="1" InputFilterBandpassFreq="0.3" InputFilterBandpassRes="0.7"
                                  InputFilterLowpassFreq="0.5" OutputFilterType="3" OutputFilterCombFreq="0.2"
                                  OutputFilterCombRes="0.1" other="4"/>)");
    StateUpgrade::upgradeLegacyFilterParams (*params);

    EXPECT_EQ (params->getDoubleAttribute ("InputFilterFreq"), 0.3);
    EXPECT_EQ (params->getDoubleAttribute ("InputFilterRes"), 0.7);
    EXPECT_EQ (params->getStringAttribute ("InputFilterType"), "1");
    EXPECT_EQ (params->getDoubleAttribute ("OutputFilterFreq"), 0.2);
    EXPECT_EQ (params->getDoubleAttribute ("OutputFilterRes"), 0.1);
    EXPECT_FALSE (params->hasAttribute ("InputFilterLowpassFreq"));
    EXPECT_FALSE (params->hasAttribute ("OutputFilterCombRes"));
    EXPECT_EQ (params->getNumAttributes(), 7);
}

TEST (StateUpgrade, TypeTruncatesAndCurrentLayoutPassesUntouched)
{
    struct Case { const char* type; const char* expectedFreq; };
    // A negative current value is replaced from the stored type's; no usable type keeps it.
    const Case cases[] = { { "2.7", "0.9" }, { "-0.5", "0.4" }, { "4", "-1" }, { nullptr, "-1" } };

    // 2.7 truncates to type 2 (Hipass, 0.9) and -0.5 to type 0 (Lowpass, 0.4); type 4 and a
    // missing type give no match, so -1 stays.
    for (const auto& c : cases)
    {
        auto params = xml (R"(<PARAMS InputFilterFreq="-1" InputFilterHipassFreq="0.9" InputFilterLowpassFreq="0.4"/>)");

        if (c.type != nullptr)
            params->setAttribute ("InputFilterType", c.type);

        StateUpgrade::upgradeLegacyFilterParams (*params);
        EXPECT_EQ (params->getStringAttribute ("InputFilterFreq"), c.expectedFreq) << (c.type ? c.type : "none");
        // The per-type attribute is removed whether or not its value was used.
        EXPECT_FALSE (params->hasAttribute ("InputFilterHipassFreq"));
    }

    // With InputFilterFreq already non-negative, the element is expected back unchanged, the Comb
    // frequency beside it included.
    const auto* current = R"(<PARAMS InputFilterFreq="0" OutputFilterCombFreq="0.2" OutputFilterType="3"/>)";
    auto params = xml (current);
    StateUpgrade::upgradeLegacyFilterParams (*params);
    EXPECT_TRUE (params->isEquivalentTo (xml (current).get(), false));
}

TEST (StateUpgrade, ConnectionsToPerTypeParametersAreReaimed)
{
    auto modulations = xml (R"(<MODULATIONS><MATRIX>
        <connection destination="OutputFilterCombRes"/><connection destination="OutputFilterRes"/>
        <connection destination="bitCrusherDrive"/><connection/></MATRIX></MODULATIONS>)");
    // Run on the MODULATIONS root, the upgrade still reaches connections nested in its matrix; a
    // connection without a destination gains none.
    StateUpgrade::upgradeLegacyFilterParams (*modulations);

    auto* matrix = modulations->getChildElement (0);
    EXPECT_EQ (matrix->getChildElement (0)->getStringAttribute ("destination"), "OutputFilterRes");
    EXPECT_EQ (matrix->getChildElement (1)->getStringAttribute ("destination"), "OutputFilterRes");
    EXPECT_EQ (matrix->getChildElement (2)->getStringAttribute ("destination"), "bitCrusherDrive");
    EXPECT_FALSE (matrix->getChildElement (3)->hasAttribute ("destination"));
}

TEST (StateUpgrade, LegacyEnvelopeModeFollowsAnActiveEnvelopeConnection)
{
    struct Case { const char* state; const char* expected; };
    // An EnvProcessor0 connection not marked active="0" gives 1, even among other sources; none
    // gives 0, and a stored value wins over connections.
    const Case cases[] = {
        { R"(<S><PARAMS/><MODULATIONS><matrix><connection source="LfoProcessor0"/><connection source="EnvProcessor0"/></matrix></MODULATIONS></S>)", "1" },
        { R"(<S><PARAMS/><MODULATIONS><matrix><connection source="EnvProcessor0" active="0"/></matrix></MODULATIONS></S>)", "0" },
        { R"(<S><PARAMS/></S>)", "0" },
        { R"(<S><PARAMS LegacyEnvMode="0"/><MODULATIONS><matrix><connection source="EnvProcessor0"/></matrix></MODULATIONS></S>)", "0" },
        { R"(<S><PARAMS LegacyEnvMode="1"/></S>)", "1" },
    };

    for (const auto& c : cases)
    {
        auto root = xml (c.state);
        StateUpgrade::upgradeLegacyEnvMode (*root, {});
        EXPECT_EQ (root->getChildByName ("PARAMS")->getStringAttribute ("LegacyEnvMode"), c.expected) << c.state;
    }

    // With no PARAMS child there is nowhere to write the mode, and no child is added.
    auto noParams = xml (R"(<S><MODULATIONS/></S>)");
    StateUpgrade::upgradeLegacyEnvMode (*noParams, {});
    EXPECT_EQ (noParams->getNumChildElements(), 1);
}
