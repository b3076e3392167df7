// Every kind of undo step, undone and redone with the parameter tree's own write-out between:
// nothing that an undo or a redo changes (parameters, the hidden state-change parameter, a
// state put back whole) comes back from the write-out as a step of its own, so the redo stays
// and the next undo goes on where it should. An edit that is no undo step (a macro's name)
// leaves no step behind either.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/UndoTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "controls/ModulationDropHandler.h"
#include "controls/PluginSliderControl.h"
#include "controls/PluginTabControl.h"
#include "core/presets/ABStateSlots.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PresetClipboard.h"
#include "editor/ShardexEditor.h"
#include "engine/BitCrusherProcessor.h"
#include "modulation_ui/ModConnectionComp.h"
#include "modulation_ui/ModConnectionCreationComp.h"
#include "modulation_ui/ModulatorSettingsCopy.h"
#include "panels/ModuleColours.h"
#include "panels/ModulationMenu.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** A preset, two wavetables, the product with its editor open, and a knob on the drive. */
struct StepWorld : EditorPresetWorld
{
    StepWorld()
    {
        // LFO 1 synced: the switch writes its rates back as the preset comes and goes.
        preset = writePreset (factory.getChildFile ("P.qzpreset"), "dry=\"-9\" bitCrusherDrive=\"44\" lfo0SyncOrFree=\"1\" "
                                                                   "lfo0FreeRate=\"7.3\" lfo0SyncedPeriod=\"5\"");

        for (auto* name : { "one.wav", "two.wav" })
            writePcmWav (factory.getChildFile ("waves").getChildFile (name), 2048);

        start();
        editor = std::make_unique<OpenEditor> (*processor);
        knob = std::make_unique<qz::PluginSliderControl> (*processor, processor->getBitCrusher().getParameters().drive.parameter,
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
                             + juce::String ((double) c.getProperty (ids::depth, 0.0), 3)
                             + ((bool) c.getProperty (ids::active, true) ? "" : " off"));

        all.set ("connections", connections.joinIntoString (", "));

        if (auto table = p().getWaveCrusher().getLoader().getCurrentWavetable())
            all.set ("wavetable", juce::File (table->getPath()).getFileName());

        all.set ("macros", p().getMacroNamesState().getValues().joinIntoString ("|"));
        all.set ("preset", juce::File (p().getPresetManager()->getCurrentPreset().getPath()).getFileName());
        all.set ("dirty", juce::String ((int) p().getPresetManager()->getCurrentPreset().isDirty()));
        all.set ("slot", p().getABStates()->isAActive() ? "A" : "B");
        return all;
    }

    ShardexMainComponent& mainPanel() const { return dynamic_cast<ShardexEditor&> (**editor).getMainPanel(); }

    /** A notch of the mouse wheel on the knob, this many milliseconds after the first. */
    void wheelNotch (int atMs) const
    {
        auto& slider = knob->getSlider();
        const auto time = wheelStart + juce::RelativeTime::milliseconds (atMs);
        const juce::Point<float> centre (50.0f, 50.0f);
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &slider, &slider, time, centre, time, 0, false };
        slider.mouseWheelMove (e, juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    }

    /** Runs with a row of the matrix's first connection, as the modulation list shows it. */
    void withFirstRow (const std::function<void (qz::ModConnectionComp&)>& use) const
    {
        auto& matrix = p().getModulationMatrix();
        qz::ModConnectionComp row (p(), matrix, matrix.getTree().getChild (0));
        row.setDestinationGroups (moduleColours::makeDestinationGroups());
        row.setSize (360, 29);
        use (row);
        runMessagesPostedSoFar();
    }

    juce::File preset;
    std::unique_ptr<OpenEditor> editor;
    std::unique_ptr<qz::PluginSliderControl> knob;
    const juce::Time wheelStart = juce::Time::getCurrentTime();
};

void connectLfo2ToWet (StepWorld& w)
{
    w.p().getModulationMatrix().addModulation ("LfoProcessor1", "wet");
}

/** A drag of the rack's first panel onto its last cell, as the drag's timer swaps them. */
void dragFirstToLast (corvel::DraggableComponentsSlot& rack)
{
    const juce::DragAndDropTarget::SourceDetails details { juce::var ("item"), rack.getCells()[0], {} };
    rack.dragOperationStarted (details);
    rack.swapItems (0, 0, 0, 2, rack.getUndoManager());
    rack.dragOperationEnded (details);
}

/** One kind of step: what sets the scene, the step itself, and whether it is one to undo. */
struct StepKind
{
    const char* name;
    std::function<void (StepWorld&)> prepare, act;
    bool undoable = true;
};

/** The tree's write-out at every turn of the message loop, as its timer may come at any moment
    between two messages: whatever a step, an undo or a redo leaves for a later write-out shows
    up in the history whenever it runs. */
class WriteOutAtEveryTurn : private juce::Timer
{
public:
    explicit WriteOutAtEveryTurn (corvel::PluginProcessor& p) : processor (p) { startTimer (1); }
    ~WriteOutAtEveryTurn() override { stopTimer(); }

    int getCount() const noexcept { return count; }

private:
    void timerCallback() override
    {
        processor.getParameterTree().copyState();
        ++count;
    }

    corvel::PluginProcessor& processor;
    int count = 0;
};

/** The step taken, then undone and redone twice with the tree's write-out after each move. */
void takeUndoAndRedo (const StepKind& kind, bool writeOutAtEveryTurn = false)
{
    StepWorld w;
    std::optional<WriteOutAtEveryTurn> writeOuts;

    if (writeOutAtEveryTurn)
        writeOuts.emplace (w.p());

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

    if (writeOuts.has_value())
    {
        EXPECT_GE (writeOuts->getCount(), 20) << "the write-out ran between the messages";
    }

    if (! kind.undoable)
    {
        EXPECT_FALSE (w.undo().canUndo());
        return;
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

std::vector<StepKind> everyKindOfStep()
{
    return {
        { "knob gesture", {}, [] (StepWorld& w)
          {
              auto& slider = w.knob->getSlider();
              const juce::Slider::ScopedDragNotification gesture (slider);
              slider.setValue (70.0, juce::sendNotificationSync);
          } },
        { "wheel turn on a knob", {}, [] (StepWorld& w)
          {
              w.knob->setSize (100, 100);

              for (auto atMs : { 0, 60, 120 })
                  w.wheelNotch (atMs);
          } },
        { "sync switch, which moves its rates", {}, [] (StepWorld& w)
          {
              qz::PluginTabControl tabs (w.p(), *w.p().getLfo (0).syncOrFree);
              w.click (tabs.getTab (1));
          } },
        { "preset load", {}, [] (StepWorld& w) { w.manager().getCurrentPreset().loadPresetFile (w.preset, &w.undo()); } },
        { "A/B switch", [] (StepWorld& w)
          {
              w.click (w.header().getStateBButton());
              w.set ("dry", -30.0f);
              w.set ("lfo0SyncOrFree", 1.0f);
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
        { "connection added by the creation row", {}, [] (StepWorld& w)
          {
              qz::ModConnectionCreationComp creation (w.p().getModulationMatrix());
              creation.setSize (300, 30);
              creation.mouseDown (mouseEventAt (creation, { 20.0f, 15.0f }, juce::ModifierKeys::leftButtonModifier, { 20.0f, 15.0f }));
          } },
        { "connection added by the modulations menu", {}, [] (StepWorld& w)
          {
              w.mainPanel().getModulationMenu().applyChoice (w.p().getModulationMatrix().getSourceNames().indexOf ("LfoProcessor0") + 1, "dry");
          } },
        { "connection switched off by the modulations menu", connectLfo2ToWet, [] (StepWorld& w)
          {
              w.mainPanel().getModulationMenu().applyChoice (w.p().getModulationMatrix().getSourceNames().indexOf ("LfoProcessor1") + 1, "wet");
          } },
        { "connection switched off by its row", connectLfo2ToWet, [] (StepWorld& w)
          {
              w.withFirstRow ([&] (qz::ModConnectionComp& row) { w.click (&row.getActiveButton()); });
          } },
        { "connection routed elsewhere by its row's menu", connectLfo2ToWet, [] (StepWorld& w)
          {
              w.withFirstRow ([] (qz::ModConnectionComp& row)
              {
                  auto& box = row.getDestinationBox();
                  const auto current = box.getSelectedId();

                  for (int i = 0; i < box.getNumItems(); ++i)
                  {
                      const auto id = box.getItemId (i);

                      if (id != current && box.isItemEnabled (id))
                      {
                          box.setSelectedId (id, juce::sendNotificationSync);
                          return;
                      }
                  }
              });
          } },
        { "connection depth changed", connectLfo2ToWet,
          [] (StepWorld& w)
          {
              // As a connection row writes a typed depth.
              auto& matrix = w.p().getModulationMatrix();
              w.undo().beginNewTransaction();
              matrix.setConnectionProperty (matrix.getTree().getChild (0), ids::depth, 0.25, &w.undo());
              w.p().notifyHostOfStateChange();
          } },
        { "connection removed", connectLfo2ToWet,
          [] (StepWorld& w)
          {
              // As a connection row's delete button removes it.
              auto& matrix = w.p().getModulationMatrix();
              w.undo().beginNewTransaction();
              w.p().notifyHostOfStateChange();
              matrix.removeConnection (matrix.getTree().getChild (0));
          } },
        { "randomise", {}, [] (StepWorld& w) { w.click (w.header().getRandomizeButton()); } },
        { "paste", [] (StepWorld& w) { w.manager().getCurrentPreset().loadPresetFile (w.preset, nullptr); },
          [] (StepWorld& w)
          {
              auto state = w.manager().getCurrentPreset().createStateDocument();
              state->getChildByName ("PARAMS")->setAttribute ("dry", -3.0);
              corvel::presetclipboard::pasteStateText (w.manager().getChecker(), w.manager().getCurrentPreset(), w.undo(), state->toString());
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
}
}

TEST (UndoWriteOut, NoStepOfAnyKindComesBackAsAStepOfItsOwnAfterItsUndoOrRedo)
{
    for (const auto& kind : everyKindOfStep())
    {
        // A function of its own: a failed assertion there ends this kind only.
        SCOPED_TRACE (kind.name);
        takeUndoAndRedo (kind);
    }
}

// The same with the write-out at any moment, not only where the tree's own timer happened to
// run: no phase of it makes a step of its own.
TEST (UndoWriteOut, AWriteOutAtAnyMomentMakesNoStepOfItsOwn)
{
    for (const auto& kind : everyKindOfStep())
    {
        SCOPED_TRACE (kind.name);
        takeUndoAndRedo (kind, true);
    }
}
