// The LFO panel: its layout, the rate knobs following the sync switch, the note-value list
// shared with the step sequencer, and the waveform tabs.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/PanelTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/EditorTick.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ControlStyle.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/NoteValueButtons.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Same set-up as the envelope rig, for the controls of the processor's first LFO, in a frame
// titled "LFO 1". Here the content, not the frame, is sized to 368 x 144, which is what the layout
// test's bounds are measured against.
struct LfoRig
{
    LfoRig()
    {
        frame.setVisible (true);
        panel().setSize (368, 144);
    }

    qz::LfoControlsComponent& panel() const { return *dynamic_cast<qz::LfoControlsComponent*> (frame.getContent()); }
    // The LFO the panel was built for, so tests can read and set its parameters directly.
    qz::LfoProcessor& lfo() const { return rig.processor->getLfo (0); }
    // Forces the editor tick by hand. Parameter changes made off the message thread only reach the
    // controls on a tick.
    void tick() const { corvel::editortick::of (*rig.processor).tickNow(); }

    // Checks all three controls, so a broken state where both rate modes show at once fails this
    // and showsFree alike.
    bool showsSynced() const
    {
        auto& rate = panel().getRateControls();
        return rate.getSyncedPeriodKnob().isVisible() && rate.getNoteValueList().isVisible() && ! rate.getFreeRateKnob().isVisible();
    }

    bool showsFree() const
    {
        auto& rate = panel().getRateControls();
        return ! rate.getSyncedPeriodKnob().isVisible() && ! rate.getNoteValueList().isVisible() && rate.getFreeRateKnob().isVisible();
    }

    ControlRig rig;
    qz::FramedModulationComponent frame { new qz::LfoControlsComponent (*rig.processor, rig.processor->getModulationMatrix(),
                                                                        rig.processor->getLfo (0)),
                                          "LFO 1" };
};
}

TEST (LfoPanel, LaysItsControlsOutInTheFrameContent)
{
    LfoRig lfo;
    auto& panel = lfo.panel();
    auto& rate = panel.getRateControls();

    // The columns abut: sync tabs span 14..72, the rate knobs 72..188 (116 wide), and the waveform
    // tabs start at 188. The gain slider ends at 332 + 29 = 361 inside the 368 width.
    EXPECT_EQ (panel.getGainSlider().getBounds().toString(), "332 14 29 123");
    EXPECT_EQ (rate.getSyncTabs().getBounds().toString(), "14 14 58 95");
    EXPECT_EQ (rate.getFreeRateKnob().getBounds().toString(), "72 10 116 116");
    EXPECT_EQ (rate.getSyncedPeriodKnob().getBounds().toString(), "72 10 116 116");
    // The note-value list is centred inside the synced knob: x = 72 + (116 - 64) / 2 = 98, y = 10
    // + (116 - 48) / 2 = 44.
    EXPECT_EQ (rate.getNoteValueList().getBounds().toString(), "98 44 64 48");
    EXPECT_EQ (panel.getWaveformTabs().getBounds().toString(), "188 4 118 94");
    EXPECT_EQ (panel.getPhaseLabel().getBounds().toString(), "188 105 25 30");
    EXPECT_EQ (panel.getPhaseDifferenceSlider().getBounds().toString(), "218 108 95 29");

    // The expected label is built from explicit UTF-8 bytes, so the comparison does not depend on
    // how the source file is encoded.
    EXPECT_EQ (panel.getPhaseLabel().getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x86\xcf\x86")));
    EXPECT_EQ (rate.getSyncTabs().getNumRows(), 2);
    EXPECT_EQ (rate.getSyncTabs().getTab (0)->getButtonText(), "Free");
    EXPECT_EQ (rate.getSyncTabs().getTab (1)->getButtonText(), "Sync");
    EXPECT_EQ (rate.getNoteValueList().getNumItems(), qz::numNoteValues);
}

TEST (NoteValues, ButtonTextsByIndex)
{
    // The factory hands back raw pointers that the caller owns, which is why the loop below
    // deletes each one.
    const auto buttons = qz::createNoteValueButtons();
    ASSERT_EQ (buttons.size(), qz::numNoteValues);

    // Indices run in triples of dotted, straight and triplet. For example, 19 = 6 * 3 + 1 is the
    // straight "1 / 4 ", and 32 = 10 * 3 + 2 is the triplet "1 / 64t". Straight values end in a
    // space.
    const std::pair<int, const char*> cases[] = { { 0, "16 / 1d" }, { 1, "16 / 1 " }, { 2, "16 / 1t" }, { 12, "1 / 1d" },
                                                  { 19, "1 / 4 " }, { 30, "1 / 64d" }, { 32, "1 / 64t" } };

    for (auto [index, text] : cases)
        EXPECT_EQ (buttons[index]->getButtonText(), text) << index;

    for (auto* b : buttons)
    {
        // Every button must carry the note-value style and toggle itself on click.
        EXPECT_TRUE (corvel::ControlStyle::of (*b).noteValue);
        EXPECT_TRUE (b->getClickingTogglesState());
        delete b;
    }
}

TEST (LfoPanel, ChoosingANoteValueSetsTheSyncedPeriod)
{
    LfoRig lfo;
    auto& list = lfo.panel().getRateControls().getNoteValueList();
    const auto id = lfo.lfo().syncedPeriod->paramID;

    for (auto index : { 19, 32 })
    {
        // Selecting with notification is what a user pick does. The synced period parameter then
        // holds the list index itself, e.g. item 19 gives 19.0.
        list.setSelectedItemIndex (index, true);
        pumpMessages (20);
        EXPECT_FLOAT_EQ (lfo.rig.getReal (id), (float) index);
    }
}

TEST (LfoPanel, TheRateKnobsFollowTheSwitchAfterAutomationAndAPresetWithinATick)
{
    LfoRig lfo;
    auto& syncOrFree = *lfo.lfo().syncOrFree;
    EXPECT_TRUE (lfo.showsFree());

    // Simulates host automation from another thread. Visibility changes only once tick() has run,
    // which checks the one-tick latency promised by the test name.
    setFromAnotherThread (syncOrFree, 1.0f);
    lfo.tick();
    EXPECT_TRUE (lfo.showsSynced());

    // The note value automated meanwhile shows in the list at the same tick.
    setFromAnotherThread (*lfo.lfo().syncedPeriod->parameter, lfo.lfo().syncedPeriod->parameter->convertTo0to1 (7.0f));
    // Because the value is converted with convertTo0to1 first, item 7 must be selected after the
    // same tick as the sync switch.
    lfo.tick();
    EXPECT_EQ (lfo.panel().getRateControls().getNoteValueList().getSelectedItemIndex(), 7);

    // A state load (what a preset does to the parameters) back to free.
    juce::MemoryBlock state;
    // The state is captured with the switch on free, then the switch is moved to synced and shown.
    // Restoring the state must bring the knobs back to free.
    setFromAnotherThread (syncOrFree, 0.0f);
    lfo.rig.processor->getStateInformation (state);
    setFromAnotherThread (syncOrFree, 1.0f);
    lfo.tick();
    EXPECT_TRUE (lfo.showsSynced());
    lfo.rig.processor->setStateInformation (state.getData(), (int) state.getSize());
    // The load may post its updates to the message thread, so those are delivered before the tick
    // that refreshes the rate controls.
    pumpMessages (5);
    lfo.tick();
    EXPECT_TRUE (lfo.showsFree());
}

TEST (LfoPanel, SixWaveformTabsAndTabThreeIsTheRandomShape)
{
    LfoRig lfo;
    auto& tabs = lfo.panel().getWaveformTabs();
    // The tab set holds more tabs than there are waveforms. Only the first numWaveforms may be
    // visible.
    ASSERT_GT (tabs.getNumTabs(), qz::LfoControlsComponent::numWaveforms);

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        EXPECT_EQ (tabs.getTab (i)->isVisible(), i < qz::LfoControlsComponent::numWaveforms) << i;

    // Tab 3 must set the LFO's shape to the random one once the click message has run.
    tabs.getTab (3)->triggerClick();
    pumpMessages (20);
    EXPECT_EQ (lfo.lfo().getShape(), qz::LfoProcessor::randomShape);
}
