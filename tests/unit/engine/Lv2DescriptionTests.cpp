#include "unit/support/TestSupport.h"

#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace shardex::test;

namespace
{
struct ScalePoint
{
    juce::String label;
    double value;
};

/** The scale points of every parameter in the bundle's description, by parameter ID: read
    from the "plug:ID" paragraphs JUCE writes, one "rdfs:label" and "rdf:value" pair per point. */
std::map<juce::String, std::vector<ScalePoint>> readScalePoints (const juce::File& ttl)
{
    std::map<juce::String, std::vector<ScalePoint>> points;
    juce::String parameter;
    juce::String label;
    bool inPoints = false;

    for (auto line : juce::StringArray::fromLines (ttl.loadFileAsString()))
    {
        if (line.startsWith ("plug:"))
        {
            parameter = line.fromFirstOccurrenceOf ("plug:", false, false).trim();
            inPoints = false;
        }
        else if (line.contains ("lv2:scalePoint"))
        {
            inPoints = true;
        }
        else if (inPoints && line.trim().startsWith ("rdfs:label"))
        {
            label = line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
        }
        else if (inPoints && line.trim().startsWith ("rdf:value"))
        {
            points[parameter].push_back ({ label, line.fromFirstOccurrenceOf ("rdf:value", false, false).upToFirstOccurrenceOf (";", false, false).trim().getDoubleValue() });
        }
    }

    return points;
}
}

TEST (Lv2Description, ScalePointsAreTheParametersValuesInTheirOwnUnits)
{
    // The ports' ranges are in the parameters' own units; a host that offers the points sets
    // the value a point names, so each point must carry its value in those units too.
    const auto ttl = juce::File (SHARDEX_LV2_BUNDLE).getChildFile ("dsp.ttl");
    ASSERT_TRUE (ttl.existsAsFile()) << ttl.getFullPathName();
    const auto described = readScalePoints (ttl);

    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    int checked = 0;

    for (auto* parameter : p->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto steps = ranged->getNumSteps();
        const auto found = described.find (ranged->getParameterID());

        // JUCE lists the values of discrete parameters with fewer than 1000 of them.
        if (! (ranged->isDiscrete() && steps >= 2 && steps < 1000))
        {
            EXPECT_TRUE (found == described.end()) << ranged->getParameterID();
            continue;
        }

        ASSERT_TRUE (found != described.end()) << ranged->getParameterID();
        ASSERT_EQ ((int) found->second.size(), steps) << ranged->getParameterID();

        for (int i = 0; i < steps; ++i)
        {
            const auto normalised = (float) i / (float) (steps - 1);
            EXPECT_EQ (found->second[(size_t) i].label, ranged->getText (normalised, 1024)) << ranged->getParameterID() << " " << i;
            EXPECT_NEAR (found->second[(size_t) i].value, ranged->convertFrom0to1 (normalised), 1.0e-4)
                << ranged->getParameterID() << " " << found->second[(size_t) i].label;
        }

        ++checked;
    }

    EXPECT_EQ (checked, (int) described.size());
    EXPECT_GT (checked, 50);
}
