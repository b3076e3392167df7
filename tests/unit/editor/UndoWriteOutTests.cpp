// Every kind of undo step, undone and redone with the parameter tree's own write-out between:
// nothing that an undo or a redo changes (parameters, the hidden state-change parameter, a
// state put back whole) comes back from the write-out as a step of its own, so the redo stays
// and the next undo goes on where it should. An edit that is no undo step (a macro's name)
// leaves no step behind either.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/UndoTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "controls/ModulationDropHandler.h"
#include "controls/PluginSliderControl.h"
#include "core/presets/ABStateSlots.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PresetClipboard.h"
#include "editor/ShardexEditor.h"
#include "engine/BitCrusherProcessor.h"
#include "modulation_ui/ModulatorSettingsCopy.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** A preset, two wavetables, the product with its editor open, and a knob on the drive. */
struct StepWorld : PresetWorld
{
    StepWorld()
    {
        preset = writePreset (factory.getChildFile ("P.qzpreset"), "dry=\"-9\" bitCrusherDrive=\"44\"");

        for (auto* name : { "one.wav", "two.wav" })
            writePcmWav (factory.getChildFile ("waves").getChildFile (name), 2048);

        start();
        editor = std::make_unique<OpenEditor> (*processor);
        knob = std::make_unique<qz::PluginSliderControl> (*processor, juce::StringArray { BitCrusherProcessor::driveId },
                                                          juce::Slider::RotaryVerticalDrag, "Drive");
        waitForWavetable();
    }

    ~StepWorld()
    {
        knob.reset();
        editor.reset();
    }

    ShardexProcessor& p() const { return *processor; }
    juce::UndoManager& undo() const { return processor->getUndoManager(); }
    corvel::PluginHeaderComponent& header() const { return (*editor)->getHeader(); }

    void click (juce::Button* b) const
    {
        ASSERT_NE (b, nullptr);
        b->triggerClick();
        runMessagesPostedSoFar();
    }

    void waitForWavetable() const
    {
        if (auto table = processor->getWaveCrusher().getLoader().getCurrentWavetable())
            table->waitUntilFinished (5000);

        runMessagesPostedSoFar();
    }

    /** Everything a step may change, one entry each. */
    juce::StringPairArray describe() const
    {
        // The hidden parameter only tells the host: an undo moves it on too.
        auto all = parameterValues (p());
        all.remove (corvel::PluginProcessor::internalParamId);
        all.set ("order", juce::String (p().getProcessOrder().get().size()) + ":"
                              + juce::String (p().getProcessOrder().get()[0]) + juce::String (p().getProcessOrder().get()[1])
                              + juce::String (p().getProcessOrder().get()[2]));

        juce::StringArray connections;

        for (auto c : p().getModulationMatrix().getTree())
            connections.add (c[ids::source].toString() + ">" + c[ids::destination].toString() + " "
                             + juce::String ((double) c.getProperty (ids::depth, 0.0), 3));

        all.set ("connections", connections.joinIntoString (", "));

        if (auto table = p().getWaveCrusher().getLoader().getCurrentWavetable())
            all.set ("wavetable", juce::File (table->getPath()).getFileName());

        all.set ("macros", p().getMacroNamesState().getValues().joinIntoString ("|"));
        all.set ("preset", juce::File (p().getPresetManager()->getCurrentFile()).getFileName());
        all.set ("dirty", juce::String ((int) p().getPresetManager()->isDirty()));
        all.set ("slot", p().getABStates()->isAActive() ? "A" : "B");
        return all;
    }

    juce::File preset;
    std::unique_ptr<OpenEditor> editor;
    std::unique_ptr<qz::PluginSliderControl> knob;
};

/** A drag of the rack's first panel onto its last cell, as the drag's timer swaps them. */
void dragFirstToLast (corvel::DraggableComponentsSlot& rack)
{
    const juce::DragAndDropTarget::SourceDetails details { juce::var ("item"), rack.getCells()[0], {} };
    rack.dragOperationStarted (details);
    rack.swapItems (0, 0, 0, 2, rack.getUndoManager());
    rack.dragOperationEnded (details);
}
}

TEST (UndoWriteOut, NoStepOfAnyKindComesBackAsAStepOfItsOwnAfterItsUndoOrRedo)
{
    struct Kind
    {
        const char* name;
        std::function<void (StepWorld&)> prepare, act;
        bool undoable = true;
    };

    const Kind kinds[] = {
        { "knob gesture", {}, [] (StepWorld& w)
          {
              auto& slider = w.knob->getSlider();
              const juce::Slider::ScopedDragNotification gesture (slider);
              slider.setValue (70.0, juce::sendNotificationSync);
          } },
        { "preset load", {}, [] (StepWorld& w) { w.manager().loadPresetFile (w.preset, &w.undo()); } },
        { "A/B switch", [] (StepWorld& w)
          {
              w.click (w.header().getStateBButton());
              w.set ("dry", -30.0f);
          },
          [] (StepWorld& w) { w.click (w.header().getStateAButton()); } },
        { "rack reorder", {}, [] (StepWorld& w)
          {
              dragFirstToLast (dynamic_cast<ShardexEditor&> (**w.editor).getMainPanel().getRack());
          } },
        { "wavetable load", {}, [] (StepWorld& w)
          {
              // As the wave-crusher's chooser loads a file.
              w.undo().beginNewTransaction();
              w.p().getWaveCrusher().getLoader().loadWavetable (w.factory.getChildFile ("waves/two.wav").getFullPathName(),
                                                                 &w.undo());
          } },
        { "connection added by a drop", {}, [] (StepWorld& w)
          {
              qz::ModulationDropHandler (w.p().getModulationMatrix(), w.p()).connect (dragOf ("LfoProcessor0", {}), "dry");
          } },
        { "connection depth changed", [] (StepWorld& w) { w.p().getModulationMatrix().addModulation ("LfoProcessor1", "wet"); },
          [] (StepWorld& w)
          {
              // As a connection row writes a typed depth.
              auto& matrix = w.p().getModulationMatrix();
              w.undo().beginNewTransaction();
              matrix.setConnectionProperty (matrix.getTree().getChild (0), ids::depth, 0.25, &w.undo());
              w.p().notifyHostOfStateChange();
          } },
        { "connection removed", [] (StepWorld& w) { w.p().getModulationMatrix().addModulation ("LfoProcessor1", "wet"); },
          [] (StepWorld& w)
          {
              // As a connection row's delete button removes it.
              auto& matrix = w.p().getModulationMatrix();
              w.undo().beginNewTransaction();
              w.p().notifyHostOfStateChange();
              matrix.removeConnection (matrix.getTree().getChild (0));
          } },
        { "randomise", {}, [] (StepWorld& w) { w.click (w.header().getRandomizeButton()); } },
        { "paste", [] (StepWorld& w) { w.manager().loadPresetFile (w.preset, nullptr); },
          [] (StepWorld& w)
          {
              auto state = w.manager().createStateDocument();
              state->getChildByName ("PARAMS")->setAttribute ("dry", -3.0);
              corvel::presetclipboard::pasteStateText (w.manager(), w.undo(), state->toString());
          } },
        { "modulator settings Alt-dropped", [] (StepWorld& w)
          {
              w.set ("lfo0FreeRate", 3.5f);
              w.set ("lfo0Gain", 0.4f);
          },
          [] (StepWorld& w) { qz::ModulatorSettingsCopy::copy (w.p().getLfo (0), w.p().getLfo (2)); } },
        { "macro renamed", {}, [] (StepWorld& w)
          {
              // As the macros panel stores a typed name: no undo step, the host told.
              auto& names = w.p().getMacroNamesState();
              names.setValues ({ "macro 1", "wobble", "macro 3" });
              names.sendStateChanged();
              w.p().notifyHostOfStateChange();
          },
          false },
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        StepWorld w;

        if (kind.prepare)
            kind.prepare (w);

        letTheTreeWriteOut (w.p());
        w.undo().clearUndoHistory();
        const auto before = w.describe();

        kind.act (w);
        w.waitForWavetable();
        letTheTreeWriteOut (w.p());
        const auto after = w.describe();
        ASSERT_NE (differences (before, after), "") << "the step changes something";

        if (! kind.undoable)
        {
            EXPECT_FALSE (w.undo().canUndo());
            continue;
        }

        ASSERT_EQ (w.undo().getUndoDescriptions().size(), 1);
        auto& history = w.p().getUndoHistory();

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round == 0 ? "first undo" : "second undo");
            ASSERT_TRUE (history.undo());
            w.waitForWavetable();
            letTheTreeWriteOut (w.p());
            EXPECT_EQ (differences (w.describe(), before), "");
            EXPECT_EQ (w.undo().getUndoDescriptions().size(), 0);
            EXPECT_EQ (w.undo().getRedoDescriptions().size(), 1);
            EXPECT_FALSE (w.header().getUndoButton()->isEnabled());
            EXPECT_TRUE (w.header().getRedoButton()->isEnabled());

            ASSERT_TRUE (history.redo());
            w.waitForWavetable();
            letTheTreeWriteOut (w.p());
            EXPECT_EQ (differences (w.describe(), after), "");
            EXPECT_EQ (w.undo().getUndoDescriptions().size(), 1);
            EXPECT_EQ (w.undo().getRedoDescriptions().size(), 0);
            EXPECT_TRUE (w.header().getUndoButton()->isEnabled());
            EXPECT_FALSE (w.header().getRedoButton()->isEnabled());
        }
    }
}
