/*
 * Checks that a ParameterSubscription forwards an AudioProcessorValueTreeState's changes to a
 * listener only for the IDs it was started with, and only while the subscription exists. Recorder
 * stores each ID and real value it hears, and expectHeard compares that list to the expected one
 * in order, within a small tolerance.
 */
#include "unit/support/StubProcessor.h"

#include "core/params/ParameterSubscription.h"
#include "core/params/ParamsUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace shardex::test;

namespace
{
struct Recorder : juce::AudioProcessorValueTreeState::Listener
{
    // The value heard is the real one: level at normalised 0.5 arrives as 50.
    void parameterChanged (const juce::String& id, float value) override { heard.emplace_back (id, value); }

    std::vector<std::pair<juce::String, float>> heard;
};

using Heard = std::vector<std::pair<juce::String, float>>;
using Start = corvel::ParameterSubscription::Start;

void expectHeard (const Heard& heard, const Heard& expected)
{
    // ASSERT on the sizes first, so the indexed loop never reads past either vector.
    ASSERT_EQ (heard.size(), expected.size());

    for (size_t i = 0; i < heard.size(); ++i)
    {
        EXPECT_EQ (heard[i].first, expected[i].first) << i;
        EXPECT_NEAR (heard[i].second, expected[i].second, 1.0e-4f) << i;
    }
}
}

// Started either way, the listener hears the parameters it named and no other until the
// subscription goes; hearing the current values, it first hears each one's in the order named.
TEST (ParameterSubscription, HearsItsParametersWhileItLasts)
{
    struct Case { Start start; Heard atStart; };
    const Case cases[] = { { Start::hearingCurrentValues, { { "level", 30.0f }, { "switch", 1.0f } } },
                           { Start::silently, {} } };

    for (const auto& c : cases)
    {
        StubProcessor proc;
        namespace pu = qz::ParamsUtils;
        auto* switchParameter = pu::createAndAddBoolParam (proc.tree, "switch", "Switch", true, "Off", "On", false, true, 1);
        auto* level = pu::createAndAddFloatParam (proc.tree, "level", "Level", { 0.0f, 100.0f }, "", 0, 30.0f, false, true, false, 1);
        auto* other = pu::createAndAddFloatParam (proc.tree, "other", "Other", { 0.0f, 100.0f }, "", 0, 0.0f, false, true, false, 1);
        Recorder recorder;
        // Held in an optional so the test can destroy the subscription partway through with reset.
        std::optional<corvel::ParameterSubscription> subscription;
        subscription.emplace();

        // The IDs are named level then switch, so the current values come in that order, not the
        // order of creation.
        subscription->start (proc.tree, recorder, { "level", "switch" }, c.start);
        expectHeard (recorder.heard, c.atStart);
        EXPECT_EQ (subscription->getParameterIds(), juce::StringArray ({ "level", "switch" }));

        recorder.heard.clear();
        level->setValueNotifyingHost (0.5f);
        // other is not subscribed, so its change must not appear in what was heard.
        other->setValueNotifyingHost (0.5f);
        switchParameter->setValueNotifyingHost (0.0f);
        expectHeard (recorder.heard, { { "level", 50.0f }, { "switch", 0.0f } });

        recorder.heard.clear();
        // Once the subscription is destroyed, no more changes reach the recorder, even though the
        // recorder is still alive.
        subscription.reset();
        level->setValueNotifyingHost (0.25f);
        switchParameter->setValueNotifyingHost (1.0f);
        EXPECT_TRUE (recorder.heard.empty());
    }
}
