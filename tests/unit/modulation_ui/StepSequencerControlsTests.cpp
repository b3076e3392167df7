// The step-sequencer panel: its layouts in mono and stereo, the level bars following the
// number of steps in use, the direction box and its names in every language, and the step
// markers drawn from the running sequencer (split into half circles while the speed is
// modulated in mono).

#include "unit/support/ControlTestSupport.h"
#include "unit/support/PanelTestSupport.h"
#include "unit/support/TestSupport.h"
#include "unit/support/TextFitWalk.h"

#include "controls/EditorTick.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation/ModulationMatrix.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// The block length given to prepareToPlay and also the buffer length processBlocks feeds the
// processor, so every block fits what the processor was prepared for.
constexpr int blockSize = 256;

// A processor with sequencer 0's panel inside a framed look, prepared at 48 kHz; every test in
// this file builds one and reaches the panel only through panel().
struct SequencerRig
{
    // The look goes on the frame before the panel is sized to 368 x 144, the size the bounds in
    // LaysOutMonoAndStereo are written for, and the processor is prepared so processBlocks can run
    // it.
    SequencerRig()
    {
        frame.setLookAndFeel (&look);
        frame.setVisible (true);
        panel().setSize (368, 144);
        rig.processor->prepareToPlay (48000.0, blockSize);
    }

    // Takes the look off the frame so no component still points at it while the members are
    // destroyed.
    ~SequencerRig()
    {
        frame.setLookAndFeel (nullptr);
    }

    // The frame was built with a StepSequencerControlsComponent as its content, so the cast gives
    // that panel back.
    qz::StepSequencerControlsComponent& panel() const
    {
        return *dynamic_cast<qz::StepSequencerControlsComponent*> (frame.getContent());
    }

    // Sequencer 0, the one the panel in the frame was built on.
    qz::StepSequencerProcessor& sequencer() const { return rig.processor->getStepSequencer (0); }
    // Runs the editor's tick at once; parameter changes made from another thread reach the panel
    // only here, as the tests below check.
    void tick() const { corvel::editortick::of (*rig.processor).tickNow(); }

    // Runs count blocks of stereo audio with empty MIDI. The buffer is cleared before each block
    // because processBlock writes its output into it.
    void processBlocks (int count) const
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            rig.processor->processBlock (buffer, midi);
        }
    }

    // Draws only the step markers into a transparent image the panel's size, so
    // countNonTransparent measures what they alone put down; steps holds one index per channel and
    // split asks for the half-circle form.
    juce::Image snapshot (std::array<int, 2> steps, bool split) const
    {
        juce::Image image (juce::Image::ARGB, panel().getWidth(), panel().getHeight(), true);
        juce::Graphics g (image);
        panel().drawStepMarkers (g, steps, split);
        return image;
    }

    // Declared first, so the processor exists when the frame and shown below are built from it.
    ControlRig rig;
    ShardexLookAndFeel look;
    qz::FramedModulationComponent frame { new qz::StepSequencerControlsComponent (*rig.processor, rig.processor->getModulationMatrix(),
                                                                                  rig.processor->getStepSequencer (0)),
                                          "SEQ 1" };
    // Declared after the frame, so it is built once the processor and panel exist and is destroyed
    // before them.
    qz::ModulationSource::DisplayUse shown { rig.processor->getStepSequencer (0) };
};

// Counts the pixels whose alpha is above zero; an image with nothing drawn gives 0.
int countNonTransparent (const juce::Image& image)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return n;
}
}

TEST (StepSequencerPanel, LaysOutMonoAndStereo)
{
    SequencerRig seq;
    auto& panel = seq.panel();
    auto& rate = panel.getRateControls();

    // Mono at 368 x 144: the gain slider on the right, the rate controls on the left, the toggle,
    // direction box and step count along the bottom, and one switch row over one level row between
    // them.
    EXPECT_EQ (panel.getGainSlider().getBounds().toString(), "332 14 29 123");
    EXPECT_EQ (rate.getFreeRateKnob().getBounds().toString(), "2 23 77 77");
    EXPECT_EQ (rate.getNoteValueList().getBounds().toString(), "19 45 43 33");
    EXPECT_EQ (rate.getSyncTabs().getBounds().toString(), "4 97 73 20");
    EXPECT_EQ (panel.getNumStepsField().getBounds().toString(), "284 117 41 20");
    EXPECT_EQ (panel.getStereoToggle().getBounds().toString(), "81 117 20 20");
    EXPECT_EQ (panel.getDirectionBox().getBounds().toString(), "101 117 82 20");
    EXPECT_EQ (panel.getStepSwitchRow (0).getBounds().toString(), "81 0 244 17");
    EXPECT_EQ (panel.getStepLevelRow (0).getBounds().toString(), "81 17 244 97");
    EXPECT_FALSE (panel.getStepSwitchRow (1).isVisible());
    EXPECT_FALSE (panel.getStepLevelRow (1).isVisible());

    // Stereo is set from another thread, so the second channel's rows appear only after the tick.
    setFromAnotherThread (*seq.sequencer().stereoMode, 1.0f);
    seq.tick();

    EXPECT_TRUE (panel.getStepSwitchRow (1).isVisible());
    EXPECT_TRUE (panel.getStepLevelRow (1).isVisible());
    EXPECT_EQ (panel.getStepSwitchRow (0).getBounds().toString(), "81 0 244 17");
    // The 97-pixel level area from mono is shared: 39 + 39 with a 2-pixel gap (17 + 39 = 56, the
    // next row at 58). The second switch row ends at 97 + 17 = 114, where the mono level row
    // ended.
    EXPECT_EQ (panel.getStepLevelRow (0).getBounds().toString(), "81 17 244 39");
    EXPECT_EQ (panel.getStepLevelRow (1).getBounds().toString(), "81 58 244 39");
    EXPECT_EQ (panel.getStepSwitchRow (1).getBounds().toString(), "81 97 244 17");

    // As the smallest editor holds it, where the insets round to nothing: the switch starts a
    // pixel in, clear of the frame's line over the panel's edge, with its right end kept.
    panel.setSize (100, 32);
    EXPECT_EQ (rate.getSyncTabs().getBounds().toString(), "1 22 21 5");
}

TEST (StepSequencerPanel, LevelBarsPastTheStepsInUseAreDisabledAfterABlockAndATick)
{
    SequencerRig seq;
    auto& panel = seq.panel();
    // With the step count at 8, the bars follow it only once a block has run and the panel has
    // polled the sequencer.
    seq.rig.setReal (seq.sequencer().numStepsParam->paramID, 8.0f);
    seq.processBlocks (1);
    panel.pollSequencer();

    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < qz::StepSequencerProcessor::maxSteps; ++k)
        {
            // Both channels are checked, the hidden one included: bars 0 to 7 enabled and every
            // bar from 8 on disabled, while the switches above stay enabled at every step.
            EXPECT_EQ (panel.getStepLevelRow (channel).getSlider (k)->isEnabled(), k < 8) << channel << " " << k;
            EXPECT_TRUE (panel.getStepSwitchRow (channel).getCell (k)->isEnabled());
        }
}

TEST (StepSequencerPanel, DirectionBoxFollowsAndSetsTheParameter)
{
    SequencerRig seq;
    auto& box = seq.panel().getDirectionBox();
    auto& direction = *seq.sequencer().directionParam;

    // Six directions, index 0 named "Forward" and index 5 "Random Walk" in English.
    ASSERT_EQ (box.getNumItems(), 6);
    EXPECT_EQ (box.getItemText (0), "Forward");
    EXPECT_EQ (box.getItemText (5), "Random Walk");

    // A synchronous selection writes the parameter straight away; convertFrom0to1 turns its
    // normalised value back into the index, 2.
    box.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (direction.convertFrom0to1 (direction.getValue()), 2.0f);

    // The other way round, the value is set from another thread and shows in the box only after
    // the tick.
    setFromAnotherThread (direction, direction.convertTo0to1 (4.0f));
    seq.tick();
    EXPECT_EQ (box.getSelectedItemIndex(), 4);
}

TEST (StepSequencerPanel, DirectionNamesFitTheirBoxInEveryLanguage)
{
    // The panel as editors 374, 625, 807 and 1140 wide hold it: the longest names ("Paseo
    // aleatorio", "Passo aleatório") filled the box to within a few percent, and the rounding
    // of some sizes tipped them over, cut.
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        // A fresh rig for each language.
        SequencerRig seq;
        ASSERT_TRUE (seq.rig.processor->getLocalisation().setLanguage (code));

        {
            // Made in the language: the names are translated as the box is filled.
            qz::StepSequencerControlsComponent panel (*seq.rig.processor, seq.rig.processor->getModulationMatrix(),
                                                      seq.rig.processor->getStepSequencer (0));
            // The product look, so the names are measured in the fonts the editor draws them with.
            panel.setLookAndFeel (&seq.look);

            for (auto size : { juce::Point<int> (126, 42), { 209, 70 }, { 269, 91 }, { 380, 127 } })
            {
                // Each size is one that an editor width listed above gives the panel; the walk
                // collects every text in the direction box that does not fit, and each one is
                // reported with its language and size.
                panel.setSize (size.x, size.y);
                TextFitWalk walk;
                walk.walk (panel.getDirectionBox());

                for (auto& problem : walk.problems)
                    ADD_FAILURE() << code << " at " << size.x << " x " << size.y << ": " << problem;
            }

            // Taken off before the panel goes out of scope at the end of this block.
            panel.setLookAndFeel (nullptr);
        }

        // Sets English again before this language's rig is destroyed.
        seq.rig.processor->getLocalisation().setLanguage ("en");
    }
}

TEST (StepSequencerPanel, ChoosingANoteValueSetsTheSyncedPeriod)
{
    SequencerRig seq;
    auto& list = seq.panel().getRateControls().getNoteValueList();

    for (auto index : { 19, 32 })
    {
        // The indices are checked against the parameter's real value, so index 19 must give 19.0
        // and 32 give 32.0.
        list.setSelectedItemIndex (index, true);
        // Lets the queued messages run before the parameter is read.
        pumpMessages (20);
        EXPECT_FLOAT_EQ (seq.rig.getReal (seq.sequencer().syncedPeriod->paramID), (float) index);
    }
}

TEST (StepSequencerPanel, MarkersSplitWhileAConnectionFeedsTheSpeedAndIndexesOutsideTheRowDrawNothing)
{
    SequencerRig seq;
    auto& panel = seq.panel();
    auto& matrix = seq.rig.processor->getModulationMatrix();
    const auto rateID = seq.sequencer().freeRate->paramID;

    // A block with no connection on the speed: whole markers.
    seq.processBlocks (1);
    EXPECT_FALSE (panel.isSplit());

    // After one block with a connection from LfoProcessor0 on the free rate, the rate reports
    // modulation in its last block and the panel splits.
    matrix.addModulation ("LfoProcessor0", rateID);
    seq.processBlocks (1);
    EXPECT_TRUE (seq.sequencer().freeRate->wasModulatedInLastBlock());
    EXPECT_TRUE (panel.isSplit());

    juce::ValueTree connection;

    // Finds the connection that targets the rate, so it can be switched off.
    for (auto child : matrix.getTree())
        if (child.getProperty (qz::ModulationIds::destination).toString() == rateID)
            connection = child;

    ASSERT_TRUE (connection.isValid());
    // With the connection inactive, one more block ends the modulation, and with it the split.
    matrix.setConnectionProperty (connection, qz::ModulationIds::active, false, nullptr);
    seq.processBlocks (1);
    EXPECT_FALSE (panel.isSplit());

    // A marker draws something; an index outside the row draws nothing, split or not.
    EXPECT_GT (countNonTransparent (seq.snapshot ({ 3, 3 }, false)), 0);
    // A split pair at 3 and 5 draws more than a split pair at -1 and 16.
    EXPECT_GT (countNonTransparent (seq.snapshot ({ 3, 5 }, true)), countNonTransparent (seq.snapshot ({ -1, 16 }, true)));

    // -1 and 16 lie outside the row, and unsplit they leave the image fully transparent.
    for (auto steps : { std::array<int, 2> { 16, 16 }, std::array<int, 2> { -1, -1 } })
        EXPECT_EQ (countNonTransparent (seq.snapshot (steps, false)), 0);
}
