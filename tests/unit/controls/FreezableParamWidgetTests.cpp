/*
 * Tests FreezableParamWidget against the FrozenPresetStateManager owned by a ControlRig's
 * processor. FreezableComponent mixes the widget into a component with one child, so isShownFrozen
 * can be asked of a descendant. The tests check that flags start from the set's state and follow
 * changes to the control's own IDs, that only those changes repaint, that the nearest freezable
 * ancestor decides what is shown, that changes made on another thread arrive only once posted
 * messages run, and that a listener destroying a control mid-notice still lets the others hear it.
 */
#include "controls/FreezableParamWidget.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <thread>

using corvel::FreezableParamWidget;
using shardex::test::RepaintCounter;

namespace
{
struct FreezableComponent : juce::Component, FreezableParamWidget
{
    // juce::Component is the first base, so it is already constructed when the widget receives
    // *this.
    FreezableComponent (corvel::FrozenPresetStateManager& manager, const juce::StringArray& ids)
        : FreezableParamWidget (manager, *this, ids)
    {
        setVisible (true);
        addAndMakeVisible (inner);
    }

    // A child whose frozen look is found by walking up to this component.
    juce::Component inner;
};

struct FrozenFixture : ::testing::Test
{
    shardex::test::ControlRig rig;
    corvel::FrozenPresetStateManager& frozen = *rig.processor->getFrozenParams();
};
}

TEST_F (FrozenFixture, FlagsStartFromTheFrozenSetAndFollowIt)
{
    frozen.setFrozen ("wet", true);
    FreezableComponent control (frozen, { "wet", "dry", "wet" });
    // Counts only repaints after construction, so the initial frozen flag is not counted.
    auto& counter = RepaintCounter::install (control);

    // Built while frozen: shown frozen from the first paint; the repeated ID is kept once.
    EXPECT_EQ (control.getParameterIDs(), juce::StringArray ({ "wet", "dry" }));
    EXPECT_EQ (control.getFrozenFlags(), juce::Array<bool> ({ true, false }));
    EXPECT_TRUE (FreezableParamWidget::isShownFrozen (control.inner));
    EXPECT_FALSE (control.areAllFrozen());

    frozen.setFrozen ("bitCrusherDrive", true);
    // A change to an ID the control does not hold causes no repaint.
    EXPECT_EQ (counter.repaints, 0);

    frozen.setFrozen ("dry", true);
    EXPECT_EQ (control.getFrozenFlags(), juce::Array<bool> ({ true, true }));
    EXPECT_TRUE (control.areAllFrozen());
    EXPECT_EQ (counter.repaints, 1);

    // Only the first ID decides what the looks draw.
    frozen.setFrozen ("wet", false);
    EXPECT_FALSE (FreezableParamWidget::isShownFrozen (control.inner));
    frozen.setFrozen ("dry", false);
}

TEST_F (FrozenFixture, TheNearestFreezableAncestorDecides)
{
    frozen.setFrozen ("wet", true);
    FreezableComponent outer (frozen, { "wet" });
    FreezableComponent withoutIDs (frozen, {});
    juce::Component plain;
    outer.addAndMakeVisible (plain);
    plain.addAndMakeVisible (withoutIDs);

    EXPECT_TRUE (FreezableParamWidget::isShownFrozen (plain));
    // withoutIDs is inner's nearest freezable ancestor and has no IDs, so it shows unfrozen
    // although outer is frozen.
    EXPECT_FALSE (FreezableParamWidget::isShownFrozen (withoutIDs.inner));
    EXPECT_FALSE (FreezableParamWidget::isShownFrozen (outer));  // the walk starts at the parent
    frozen.setFrozen ("wet", false);
}

TEST_F (FrozenFixture, AChangeFromAHostThreadIsShownOnTheMessageThreadOnceTheLoopRuns)
{
    struct ThreadRecordingControl : FreezableComponent
    {
        using FreezableComponent::FreezableComponent;

        void frozenFlagChanged (int index, bool isFrozen) override
        {
            // ANDed across calls, so a single call off the message thread leaves it false.
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            FreezableComponent::frozenFlagChanged (index, isFrozen);
        }

        bool onMessageThread = true;
    } control (frozen, { "dry", "wet" });
    auto& counter = RepaintCounter::install (control);

    // A host restoring a state on its own thread: the set tells its listeners through messages.
    std::thread host ([&]
    {
        frozen.setFrozen ("wet", true);
        frozen.setFrozen ("dry", true);
        frozen.setFrozen ("dry", false);
    });
    host.join();

    // After join the notices are still queued, so the flags are unchanged.
    EXPECT_EQ (control.getFrozenFlags(), juce::Array<bool> ({ false, false }));
    EXPECT_EQ (counter.repaints, 0);

    EXPECT_TRUE (shardex::test::runMessagesPostedSoFar());
    // Net result of wet on, dry on, dry off: only wet, at index 1, is frozen.
    EXPECT_EQ (control.getFrozenFlags(), juce::Array<bool> ({ false, true }));
    EXPECT_TRUE (control.onMessageThread);
    // At least one, since each queued notice may repaint.
    EXPECT_GE (counter.repaints, 1);
    frozen.setFrozen ("wet", false);
}

TEST_F (FrozenFixture, AControlDestroyedDuringANoticeSkipsNoOtherListener)
{
    auto first = std::make_unique<FreezableComponent> (frozen, juce::StringArray { "wet" });
    auto second = std::make_unique<FreezableComponent> (frozen, juce::StringArray { "wet" });

    // Registered last, so told first: it destroys the second control.
    struct Destroyer : corvel::FrozenPresetStateManager::Listener
    {
        std::unique_ptr<FreezableComponent>* victim;
        // Resetting destroys the second control while the manager is still telling its listeners.
        void frozenStateChanged (corvel::FrozenPresetStateManager&, const juce::String&, bool) override { victim->reset(); }
    } destroyer;
    destroyer.victim = &second;
    frozen.addFrozenListener (&destroyer);

    frozen.setFrozen ("wet", true);
    EXPECT_EQ (second, nullptr);
    // The first control still heard the change after the second was destroyed.
    EXPECT_TRUE (first->isFrozen());

    // Removed before destroyer goes out of scope, so the next setFrozen does not reach a destroyed
    // listener.
    frozen.removeFrozenListener (&destroyer);
    frozen.setFrozen ("wet", false);
}
