/*
 * Rewrites saved state from a layout that kept a Freq and Res per filter type, such as
 * "InputFilterLowpassFreq", into one Freq and Res per filter. It also fills in the legacy
 * envelope-mode switch for states that lack it. upgradeLegacyFilterParams dispatches on the tag:
 * PARAMS has its values moved and the old attributes removed, while any other element is treated
 * as the modulation list and has its connection destinations renamed.
 */
#include "engine/StateUpgrade.h"

#include "core/state/XmlChildren.h"
#include "engine/FiltersProcessor.h"
#include "engine/ShardexProcessor.h"

namespace StateUpgrade
{
namespace
{
const char* const filterPrefixes[] = { "InputFilter", "OutputFilter" };
const char* const typeNames[] = { "Lowpass", "Bandpass", "Hipass", "Comb" };
const char* const suffixes[] = { "Freq", "Res" };

double numberOr (const juce::XmlElement& e, const juce::String& name, double fallback)
{
    return e.hasAttribute (name) ? e.getStringAttribute (name).getDoubleValue() : fallback;
}

void upgradeParams (juce::XmlElement& params)
{
    // A non-negative new input-filter frequency means the state is already in the new layout. The
    // -1 fallback stands for a missing attribute.
    if (numberOr (params, FiltersProcessor::inputFilterIds().freq, -1.0) >= 0.0)
        return;

    for (const juce::String prefix : filterPrefixes)
    {
        const auto type = (int) numberOr (params, prefix + "Type", -1.0);  // truncated toward zero
        // The stored type picks which per-type values survive. For example, InputFilterType 2.7
        // truncates to 2, "Hipass", so InputFilterHipassFreq becomes InputFilterFreq. A type
        // outside 0 to 3 copies nothing.
        const juce::String name = juce::isPositiveAndBelow (type, 4) ? typeNames[type] : "";

        for (const juce::String suffix : suffixes)
        {
            const auto value = numberOr (params, prefix + name + suffix, -1.0);

            if (name.isNotEmpty() && value >= 0.0)
                params.setAttribute (prefix + suffix, value);
        }
    }

    // All sixteen per-type names (2 filters × 4 types × 2 suffixes) are dropped, whatever the type
    // was.
    for (auto& name : legacyFilterParamNames())
        params.removeAttribute (name);
}

void upgradeConnections (juce::XmlElement& modulations)
{
    auto* matrix = corvel::firstChildTagged (modulations, "matrix");

    if (matrix == nullptr)
        return;

    for (auto* connection : matrix->getChildIterator())
    {
        if (! connection->getTagName().equalsIgnoreCase ("connection"))
            continue;

        const auto destination = connection->getStringAttribute ("destination");

        // Every per-type destination is renamed to its filter's shared one, without regard to the
        // selected type.
        for (const juce::String prefix : filterPrefixes)
            for (const juce::String name : typeNames)
                for (const juce::String suffix : suffixes)
                    if (destination == prefix + name + suffix)
                        connection->setAttribute ("destination", prefix + suffix);
    }
}
}

juce::StringArray legacyFilterParamNames()
{
    juce::StringArray names;

    for (const juce::String prefix : filterPrefixes)
        for (const juce::String name : typeNames)
            for (const juce::String suffix : suffixes)
                names.add (prefix + name + suffix);

    return names;
}

void upgradeLegacyFilterParams (juce::XmlElement& element)
{
    if (element.getTagName().equalsIgnoreCase ("PARAMS"))
        upgradeParams (element);
    else
        upgradeConnections (element);
}

void upgradeLegacyEnvMode (juce::XmlElement& root, const juce::File&)
{
    auto* params = corvel::firstChildTagged (root, "PARAMS");

    // An existing switch is left as saved.
    if (params != nullptr && params->hasAttribute (ShardexProcessor::legacyEnvModeId))
        return;

    auto used = false;

    if (auto* modulations = corvel::firstChildTagged (root, "MODULATIONS"))
    {
        if (auto* matrix = corvel::firstChildTagged (*modulations, "matrix"))
        {
            for (auto* connection : matrix->getChildIterator())
            {
                // A connection with no "active" attribute counts as active.
                if (connection->getTagName().equalsIgnoreCase ("connection")
                    && connection->getBoolAttribute ("active", true)
                    && connection->getStringAttribute ("source") == "EnvProcessor0")
                {
                    used = true;
                    break;
                }
            }
        }
    }

    // Without a PARAMS element nothing is written.
    if (params != nullptr)
        params->setAttribute (ShardexProcessor::legacyEnvModeId, used ? 1 : 0);
}
}
