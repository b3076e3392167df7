// The kit every section is built on, seen from the modulators' panels and the macros: each
// knob and slider set up as the effect panels' are, and a modulator's colour given to all
// of them, or to none when the look has no such colour.

#include "unit/support/ControlTestSupport.h"

#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/MacrosComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** Every modulatable knob and slider below the component, hidden ones too. */
void collectKnobs (juce::Component& root, juce::Array<qz::ModulatableSliderControl*>& knobs)
{
    for (auto* child : root.getChildren())
    {
        if (auto* knob = dynamic_cast<qz::ModulatableSliderControl*> (child))
            knobs.add (knob);

        collectKnobs (*child, knobs);
    }
}

struct SectionPanels : public ::testing::Test
{
    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
    qz::LfoControlsComponent lfo { p, p.getModulationMatrix(), p.getLfo (0) };
    qz::StepSequencerControlsComponent sequencer { p, p.getModulationMatrix(), p.getStepSequencer (0) };
    qz::EnvControlsComponent envelope { p, p.getModulationMatrix(), p.getEnvelopeFollower() };
    MacrosComponent macros { p };
};
}

TEST_F (SectionPanels, EveryModulatorAndMacroKnobIsSetUpAsTheEffectKnobsAre)
{
    for (auto* panel : std::initializer_list<juce::Component*> { &lfo, &sequencer, &envelope, &macros })
    {
        juce::Array<qz::ModulatableSliderControl*> knobs;
        collectKnobs (*panel, knobs);
        ASSERT_FALSE (knobs.isEmpty());

        for (auto* knob : knobs)
        {
            SCOPED_TRACE (knob->getDestination().paramID);
            auto& slider = knob->getSlider();
            EXPECT_TRUE (slider.getTooltip().isNotEmpty());
            EXPECT_EQ (slider.getTextBoxWidth(), 0);
            EXPECT_EQ (slider.getTextBoxHeight(), 0);
            const auto rotary = slider.getRotaryParameters();
            EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.944444f);
            EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.621926f);
            EXPECT_TRUE (rotary.stopAtEnd);
            EXPECT_EQ (slider.getMouseDragSensitivity(), 125);
        }
    }
}

TEST_F (SectionPanels, AModulatorsColourGoesToEveryKnobAndSliderOfItsPanelOnlyWhenTheLookHasIt)
{
    struct Case
    {
        juce::Component& panel;
        int colourId;
    };

    const Case cases[] = { { lfo, corvel::colourIds::lfoPanel },
                           { sequencer, corvel::colourIds::stepSequencerPanel },
                           { envelope, corvel::colourIds::envelopePanel } };

    for (auto& c : cases)
    {
        juce::Array<qz::ModulatableSliderControl*> knobs;
        collectKnobs (c.panel, knobs);
        ASSERT_FALSE (knobs.isEmpty());

        // A look without the colour: the knobs keep the look's own.
        juce::LookAndFeel_V4 plain;
        c.panel.setLookAndFeel (&plain);

        for (auto* knob : knobs)
            EXPECT_EQ (knob->findColour (juce::Slider::backgroundColourId), plain.findColour (juce::Slider::backgroundColourId))
                << knob->getDestination().paramID;

        const auto colour = juce::Colour (0xff123456);
        juce::LookAndFeel_V4 coloured;
        coloured.setColour (c.colourId, colour);
        c.panel.setLookAndFeel (&coloured);

        for (auto* knob : knobs)
            EXPECT_EQ (knob->findColour (juce::Slider::backgroundColourId), colour) << knob->getDestination().paramID;

        c.panel.setLookAndFeel (nullptr);
    }
}
