// A/B switches among preset steps, edits and copies, undone and then redone step by step through
// the header, with the parameter tree's own write-out between every two clicks: each undo brings
// back the sound, the active slot, the preset name and its dirty marker from before its step,
// the redo steps stay until they are walked again, and the header's buttons follow the history.

#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/UndoTestSupport.h"

#include "controls/PluginSliderControl.h"
#include "core/presets/ABStateSlots.h"
#include "editor/PluginHeaderComponent.h"
#include "engine/BitCrusherProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Step kinds a sequence is built from; of these, only copy is treated as leaving no undo entry
// (see isUndoable), and only loadX bypasses the header.
enum class Step { loadX, switchSlot, next, edit, copy };

// Gives the label used in failure messages and scoped traces; the trailing empty return is reached
// only for a value outside the enum.
const char* nameOf (Step s)
{
    switch (s)
    {
        case Step::loadX: return "load X";
        case Step::switchSlot: return "switch";
        case Step::next: return "next";
        case Step::edit: return "edit";
        case Step::copy: return "copy";
    }

    return "";
}

/** What the user hears and sees. */
struct Heard
{
    juce::StringPairArray values;
    bool aActive = true;
    juce::String shownName;
    bool dirty = false;

    // Builds one line per aspect that differs, this state first and the other after the slash,
    // starting with the parameter differences; after trimming it is empty only when all four
    // aspects match, which is what every EXPECT_EQ against "" relies on. Example: this state on A
    // and the other on B gives "active slot: A / B".
    juce::String differenceFrom (const Heard& other) const
    {
        auto text = differences (values, other.values);

        if (aActive != other.aActive)
            text << "\nactive slot: " << (aActive ? "A" : "B") << " / " << (other.aActive ? "A" : "B");

        if (shownName != other.shownName)
            text << "\nname: " << shownName << " / " << other.shownName;

        if (dirty != other.dirty)
            text << "\ndirty: " << (int) dirty << " / " << (int) other.dirty;

        return text.trim();
    }
};

/** Two factory presets, the product on them with its editor, and a knob bound to the drive. */
struct ABWorld : EditorPresetWorld
{
    // The presets are written before start so the product's factory list holds them, and X's file
    // is kept for loadX; the knob binds to the bit crusher's drive so edit steps go through a real
    // slider, and the final write-out lets the first hear() read a settled tree.
    ABWorld()
    {
        x = writePreset (factory.getChildFile ("X.qzpreset"), "dry=\"-10\" bitCrusherDrive=\"10\"");
        writePreset (factory.getChildFile ("Y.qzpreset"), "dry=\"-20\" bitCrusherDrive=\"50\"");
        start();
        editor = std::make_unique<OpenEditor> (*processor);
        knob = std::make_unique<qz::PluginSliderControl> (*processor, processor->getBitCrusher().getParameters().drive.parameter,
                                                          juce::Slider::RotaryVerticalDrag, "Drive");
        letTheTreeWriteOut (*processor);
    }

    // Both are released in the body, before any member of the base world is destroyed, so neither
    // outlives the processor it refers to; the knob goes first.
    ~ABWorld()
    {
        knob.reset();
        editor.reset();
    }

    corvel::PluginHeaderComponent& header() const { return (*editor)->getHeader(); }
    juce::UndoManager& undo() const { return processor->getUndoManager(); }

    // ASSERT_NE in a void helper only leaves this helper on a null button, so the test goes on;
    // the posted messages are run so asynchronous handlers finish before the next step.
    void click (juce::Button* b) const
    {
        ASSERT_NE (b, nullptr);
        b->triggerClick();
        runMessagesPostedSoFar();
    }

    bool isUndoable (Step s) const { return s != Step::copy; }

    void take (Step s)
    {
        switch (s)
        {
            // Passing the undo manager makes the load itself an entry in the history, so the
            // sequence never starts with nothing to undo.
            case Step::loadX: manager().getCurrentPreset().loadPresetFile (x, &undo()); break;
            // Clicks the button of the slot that is not active, so this step always changes slot.
            case Step::switchSlot: click (processor->getABStates()->isAActive() ? header().getStateBButton() : header().getStateAButton()); break;
            case Step::next: click (header().getNextButton()); break;
            case Step::copy: click (header().getCopyStateButton()); break;
            case Step::edit:
            {
                // A typed value: one gesture of the knob's attachment.
                auto& slider = knob->getSlider();
                const juce::Slider::ScopedDragNotification gesture (slider);
                // The drag notification brackets the value change as one gesture; the
                // pre-increment makes the values 27, 34, 41 for the first three edits, each
                // different from the presets' drive of 10 and 50, so every edit changes the sound.
                slider.setValue (20.0 + 7.0 * ++edits, juce::sendNotificationSync);
                break;
            }
        }

        // Without this write-out, hear() could read the state before the tree had caught up with
        // the step.
        letTheTreeWriteOut (*processor);
    }

    Heard hear() const
    {
        return { parameterValues (*processor), processor->getABStates()->isAActive(),
                 header().getPresetNameButton()->getButtonText(), processor->getPresetManager()->getCurrentPreset().isDirty() };
    }

    juce::File x;
    std::unique_ptr<OpenEditor> editor;
    std::unique_ptr<qz::PluginSliderControl> knob;
    // Counts edit steps, so each one gets a new drive value.
    int edits = 0;
};
}

TEST (ABUndo, EveryUndoBringsBackTheSoundSlotNameAndDirtyMarkerAndRedoWalksAllTheWayBack)
{
    struct Sequence
    {
        const char* name;
        std::vector<Step> steps;
    };

    // Only the third sequence holds a copy, whose step is checked to change nothing and add no
    // entry.
    const Sequence sequences[] = {
        { "B, a preset step, A again", { Step::loadX, Step::switchSlot, Step::next, Step::switchSlot } },
        { "edits on both sides", { Step::loadX, Step::edit, Step::switchSlot, Step::next, Step::edit, Step::switchSlot, Step::edit } },
        { "a copy, then back and forth", { Step::loadX, Step::switchSlot, Step::edit, Step::copy, Step::switchSlot, Step::next,
                                           Step::switchSlot, Step::switchSlot } },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        // A fresh world per sequence keeps one sequence's history out of the next.
        ABWorld w;
        // Starting from an empty history makes every count below equal the number of undoable
        // steps taken.
        ASSERT_FALSE (w.undo().canUndo());

        // The states after each undoable step, the first one from before them all.
        std::vector<Heard> heard { w.hear() };
        // heard runs one ahead of taken: heard[k] is the state after taken[k - 1], and heard[0]
        // the state before all steps.
        std::vector<Step> taken;

        for (auto step : sequence.steps)
        {
            w.take (step);

            if (w.isUndoable (step))
            {
                heard.push_back (w.hear());
                taken.push_back (step);
            }
            else
            {
                EXPECT_EQ (w.hear().differenceFrom (heard.back()), "") << nameOf (step) << " changes nothing heard";
            }

            // One entry per undoable step; in the third sequence the eight steps leave seven
            // entries.
            EXPECT_EQ (w.undo().getUndoDescriptions().size(), (int) taken.size()) << "after " << nameOf (step);
            // Undo stays enabled even right after a copy, since loadX always comes first and
            // leaves an entry.
            EXPECT_TRUE (w.header().getUndoButton()->isEnabled()) << "after " << nameOf (step);
            EXPECT_FALSE (w.header().getRedoButton()->isEnabled()) << "after " << nameOf (step);
        }

        const auto n = (int) taken.size();

        // Undoing step k must give back heard[k - 1]; with n = 4 in the first sequence, the first
        // undo (k = 4) must match the state after next, leaving 3 undo entries and 1 redo entry.
        for (int k = n; k > 0; --k)
        {
            SCOPED_TRACE (juce::String ("undo of ") + nameOf (taken[(size_t) k - 1]) + " (step " + juce::String (k) + ")");
            ASSERT_TRUE (w.header().getUndoButton()->isEnabled());
            w.click (w.header().getUndoButton());
            // The click only runs messages posted so far; the extra write-out lets hear() see the
            // restored tree.
            letTheTreeWriteOut (*w.processor);

            EXPECT_EQ (w.hear().differenceFrom (heard[(size_t) k - 1]), "");
            EXPECT_EQ (w.undo().getUndoDescriptions().size(), k - 1);
            EXPECT_EQ (w.undo().getRedoDescriptions().size(), n - k + 1);
            // Undo turns off only after the last undo, when k is 1.
            EXPECT_EQ (w.header().getUndoButton()->isEnabled(), k > 1);
            EXPECT_TRUE (w.header().getRedoButton()->isEnabled());
        }

        // Redo walks forward from the start: the k-th redo must match heard[k], and redo stays
        // enabled until k reaches n.
        for (int k = 1; k <= n; ++k)
        {
            SCOPED_TRACE (juce::String ("redo of ") + nameOf (taken[(size_t) k - 1]) + " (step " + juce::String (k) + ")");
            ASSERT_TRUE (w.header().getRedoButton()->isEnabled());
            w.click (w.header().getRedoButton());
            letTheTreeWriteOut (*w.processor);

            EXPECT_EQ (w.hear().differenceFrom (heard[(size_t) k]), "");
            EXPECT_EQ (w.undo().getUndoDescriptions().size(), k);
            EXPECT_TRUE (w.header().getUndoButton()->isEnabled());
            EXPECT_EQ (w.header().getRedoButton()->isEnabled(), k < n);
        }
    }
}
