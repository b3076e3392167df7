/*
 * Checks two things across every parameter the product's processor creates. Typed texts that are
 * no finite number (NaN, infinities, exponents past float range) must give a finite value, and on
 * continuous parameters they must give back the current value. Parameter IDs must be present,
 * unique and non-empty. Each test builds a fresh instance inside scoped test folders.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (ParamFactories, ATypedTextThatIsNoFiniteNumberLeavesEveryParameterAsItWas)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();
    int continuous = 0;

    for (auto* param : p->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        // A known value away from the default, so that "as it was" below means returning exactly
        // this normalised 0.37 rather than a default.
        ranged->setValueNotifyingHost (0.37f);
        const auto before = ranged->getValue();
        // Continuous values shown as numbers; switches and lists read words.
        const auto isContinuous = ranged->getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps()
                               && ranged->getCurrentValueAsText().containsAnyOf ("0123456789");
        continuous += isContinuous ? 1 : 0;

        for (auto* text : { "nan", "NaN", "-nan", "inf", "+inf", "1e999", "-1e999" })
        {
            // What a host or a control does with a typed text.
            const auto typed = ranged->getValueForText (text);
            ASSERT_TRUE (std::isfinite (typed)) << ranged->getParameterID() << " " << text;

            if (isContinuous)
            {
                EXPECT_NEAR (typed, before, 1.0e-6f) << ranged->getParameterID() << " " << text;
            }
        }
    }

    // Keeps the loop from passing with almost nothing tested if the classification above stopped
    // finding numeric parameters.
    EXPECT_GT (continuous, 50);

    // A level's own text for its lowest value still reads back as that value.
    auto* dry = p->getParameterTree().getParameter ("dry");
    // getText with a maximum length of 100; the lowest value's own text must not be refused like
    // the texts above, and must read back as exactly 0.
    EXPECT_EQ (dry->getValueForText (dry->getText (0.0f, 100)), 0.0f);
}

TEST (ParamFactories, EveryProductParameterExists)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();

    juce::StringArray ids;
    for (auto* param : p->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        ids.add (ranged->getParameterID());
    }

    for (auto* id : { "dry", "wet", "bypassDrySignal", "bypassWetSignal", "internalParam" })
        EXPECT_NE (p->getParameterTree().getParameter (id), nullptr) << id;

    // No ID twice, none empty.
    auto unique = ids;
    // false means case-sensitive, so IDs differing only in case count as distinct.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), ids.size());
    EXPECT_FALSE (ids.contains ({}));
}
