// Every effect panel's controls, and the switches of the modulators' panels, against the
// parameters their module names: each control holds its own parameter object, shows that
// parameter's value and writes to it alone.

#include "unit/support/LookTestSupport.h"
#include "unit/support/PanelTestSupport.h"

#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/RingModComponent.h"
#include "panels/ShardexOutputComponent.h"
#include "panels/WaveCrusherComponent.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace shardex::test;

namespace
{
/** A slider of a panel and the parameter its module says it is for. */
struct Bound
{
    juce::String name;
    juce::Slider& slider;
    // The module's destination for this slider. Its parameter member is the object that held must
    // contain at heldIndex.
    qz::ExtendedParamWithIDModulatable& expected;
    const juce::Array<juce::RangedAudioParameter*>& held;  // what the control keeps
    // Index into held: 0 for a single knob, and the bar number for a slider of the harmonics row.
    int heldIndex;
};

/** A switch or a tab row of a panel and the parameter its module says it is for. */
struct BoundSwitch
{
    juce::String name;
    juce::RangedAudioParameter& held;  // what the control keeps
    // Compared by address with held, so an equal-valued but different parameter object fails.
    juce::RangedAudioParameter& expected;
    // The tab rows leave this null, which keeps them out of the on/off show-and-click test.
    juce::Button* onOff = nullptr;  // an on/off switch's button; none for a tab row
};

class PanelBinding : public ::testing::Test
{
protected:
    // The constructor collects every binding. knob checks the control's destination by address at
    // once and records the control's parameter array. toggle records the parameter the switch
    // keeps, for the later address checks.
    PanelBinding()
    {
        auto knob = [this] (const juce::String& name, qz::ModulatableSliderControl& control, qz::ExtendedParamWithIDModulatable& expected)
        {
            EXPECT_EQ (&control.getDestination(), &expected) << name;
            // A single knob's own parameter is expected at index 0 of its array.
            sliders.push_back ({ name, control.getSlider(), expected, control.getParameters(), 0 });
        };
        auto toggle = [this] (const juce::String& name, qz::PluginToggleControl& control, juce::RangedAudioParameter& expected)
        {
            switches.push_back ({ name, control.getParameter(), expected, &control.getButton() });
        };

        const auto crush = p.getBitCrusher().getParameters();
        knob ("bit-crusher drive", bitCrusher.getDriveKnob(), crush.drive);
        knob ("bit-crusher crush", bitCrusher.getCrushKnob(), crush.crush);
        knob ("bit-crusher downsample", bitCrusher.getDownsampleKnob(), crush.downsample);
        knob ("bit-crusher dry/wet", bitCrusher.getDryWet(), crush.dryWet);

        const auto wave = p.getWaveCrusher().getParameters();
        knob ("wave-crusher morph", waveCrusher.getMorphKnob(), wave.morph);
        knob ("wave-crusher sync", waveCrusher.getSyncKnob(), wave.sync);
        knob ("wave-crusher width", waveCrusher.getWidthKnob(), wave.pulseWidth);
        knob ("wave-crusher dry/wet", waveCrusher.getDryWet(), wave.dryWet);

        const auto freq = p.getFreqProcessor().getParameters();
        knob ("ring frequency", ringMod.getRingFrequencyKnob(), freq.ringFrequency);
        knob ("shift frequency", ringMod.getShiftFrequencyKnob(), freq.shiftFrequency);
        knob ("channel offset", ringMod.getOffsetSlider(), freq.channelOffset);
        knob ("inharmonicity", ringMod.getInharmonicityKnob(), freq.inharmonicity);
        knob ("frequency processor dry/wet", ringMod.getDryWet(), freq.dryWet);

        auto& bars = ringMod.getHarmonicsSliders();

        // The harmonics row shares one parameter array. Slider i must hold harmonic i at index i,
        // and is named from 1.
        for (int i = 0; i < FreqProcessor::numHarmonics; ++i)
        {
            auto& harmonic = freq.harmonics[(size_t) i].get();
            EXPECT_EQ (bars.getDestinations()[i], &harmonic) << "harmonic " << i;
            sliders.push_back ({ "harmonic " + juce::String (i + 1), *bars.getSlider (i), harmonic, bars.getParameters(), i });
        }

        // Both filter panels go through the same checks; only the panel and the engine filter
        // differ.
        for (auto [name, panel, filter] : { std::tuple ("input filter", &inputFilter, &p.getInputFilter()),
                                            std::tuple ("output filter", &outputFilter, &p.getOutputFilter()) })
        {
            const auto parameters = filter->getParameters();
            knob (juce::String (name) + " frequency", panel->getFrequencyKnob(), parameters.frequency);
            knob (juce::String (name) + " resonance", panel->getResonanceKnob(), parameters.resonance);
            toggle (juce::String (name) + " switch", panel->getHeader(), parameters.active);
            // A tab row has no on/off button, so onOff stays null here.
            switches.push_back ({ juce::String (name) + " type", panel->getTypeTabs().getParameter(), parameters.type });
        }

        const auto stage = p.getOutputStage().getParameters();
        knob ("dry level", output.getDrySlider(), stage.dryLevel);
        knob ("wet level", output.getWetSlider(), stage.wetLevel);

        toggle ("bit-crusher switch", bitCrusher.getHeader(), crush.active);
        toggle ("wave-crusher switch", waveCrusher.getHeader(), wave.active);
        toggle ("frequency processor switch", ringMod.getHeader(), freq.active);
        toggle ("frequency processor mode", ringMod.getModeSwitch(), freq.mode);
        toggle ("dry switch", output.getDrySwitch(), stage.drySwitch);
        toggle ("wet switch", output.getWetSwitch(), stage.wetSwitch);

        // The sequencer panel below is built on step sequencer 0, so only that sequencer's
        // parameters are bound.
        auto& steps = p.getStepSequencer (0);
        toggle ("sequencer stereo mode", sequencer.getStereoToggle(), *steps.stereoMode);
        toggle ("envelope legacy mode", envelope.getSettings().getLegacyToggle(), *p.getLegacyEnvModeParameter());

        for (int channel = 0; channel < 2; ++channel)
        {
            auto& row = sequencer.getStepSwitchRow (channel);
            const auto& expected = channel == 0 ? steps.stepActiveParamsL : steps.stepActiveParamsR;
            // If the counts differ, this fails first, and only the cells up to the shorter count
            // are bound.
            EXPECT_EQ (row.getNumCells(), (int) expected.size());

            for (int i = 0; i < juce::jmin (row.getNumCells(), (int) expected.size()); ++i)
                switches.push_back ({ "step switch " + juce::String (channel) + "/" + juce::String (i), *row.getParameters()[i],
                                      *expected[(size_t) i], row.getCell (i) });
        }
    }

    // Turns the parameter's normalised value into its real value, the unit a slider shows.
    static float realOf (juce::RangedAudioParameter& parameter) { return parameter.convertFrom0to1 (parameter.getValue()); }

    /** Writes each bound parameter a value of its own, as the host would. */
    void writeDistinctValues()
    {
        // Each slider i of n gets 0.1 + 0.8 i / n; with n = 40, slider 20 gets 0.5. Every value
        // stays between 0.1 and 0.9, so a slider showing a neighbour's parameter reads a different
        // value.
        for (size_t i = 0; i < sliders.size(); ++i)
            sliders[i].expected.parameter->setValueNotifyingHost (0.1f + 0.8f * (float) i / (float) sliders.size());
    }

    // The product's look gives the wave-crusher's chooser its colours, as in the editor.
    ShardexLookAndFeel look;
    // Declared before the panels so the look is already in place while they are built.
    ScopedDefaultLook defaultLook { look };
    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
    BitCrusherComponent bitCrusher { p };
    WaveCrusherComponent waveCrusher { p };
    RingModComponent ringMod { p };
    FilterComp inputFilter { p, p.getInputFilter(), FilterComp::Place::input };
    FilterComp outputFilter { p, p.getOutputFilter(), FilterComp::Place::output };
    ShardexOutputComponent output { p };
    qz::StepSequencerControlsComponent sequencer { p, p.getModulationMatrix(), p.getStepSequencer (0) };
    qz::EnvControlsComponent envelope { p, p.getModulationMatrix(), p.getEnvelopeFollower() };
    // Filled in the constructor body, which runs only after all the panels above exist.
    std::vector<Bound> sliders;
    std::vector<BoundSwitch> switches;
};
}

// Each control keeps the very parameter object its module names for it, and every modulatable
// parameter of the modules has one control: every one the modules list, and every destination
// the matrix knows outside the modulators' own (which their panels show).
TEST_F (PanelBinding, EachControlHoldsTheParameterItsModuleNames)
{
    // Multisets, so a destination bound twice shows up as a count mismatch rather than being
    // merged.
    std::multiset<qz::ModulationDestination*> bound, modulatable, matrixDestinations;

    for (auto& slider : sliders)
    {
        SCOPED_TRACE (slider.name);
        EXPECT_EQ (slider.held[slider.heldIndex], slider.expected.parameter);
        bound.insert (&slider.expected);
    }

    auto addAll = [&modulatable] (const auto& destinations) { modulatable.insert (destinations.begin(), destinations.end()); };
    addAll (p.getBitCrusher().getParameters().modulatable());
    addAll (p.getWaveCrusher().getParameters().modulatable());
    addAll (p.getFreqProcessor().getParameters().modulatable());
    addAll (p.getInputFilter().getParameters().modulatable());
    addAll (p.getOutputFilter().getParameters().modulatable());
    addAll (p.getOutputStage().getParameters().modulatable());
    // The multisets are equal only if each modulatable parameter has exactly one slider and no
    // slider is bound to anything else.
    EXPECT_EQ (bound, modulatable);

    auto& matrix = p.getModulationMatrix();

    for (const auto& id : matrix.getDestinationIDs())
    {
        auto* destination = matrix.getDestinationByID (id);
        const auto& name = destination->destinationName;

        // Destinations named with a modulator group prefix belong to the modulators' own panels
        // and are left out.
        if (! (name.startsWith ("LFOs > ") || name.startsWith ("SEQs > ") || name.startsWith ("ENVs > ")
               || name.startsWith ("MACROs > ")))
            matrixDestinations.insert (destination);
    }

    EXPECT_EQ (bound, matrixDestinations);

    for (auto& control : switches)
    {
        SCOPED_TRACE (control.name);
        EXPECT_EQ (&control.held, &control.expected);
    }
}

// Each switch alone turned on, as the host would: it alone shows on. Each switch clicked on:
// its parameter alone follows.
TEST_F (PanelBinding, EachSwitchShowsAndWritesItsOwnParameter)
{
    // Only switches with a button; the type tab rows are skipped.
    std::vector<BoundSwitch*> onOff;

    for (auto& control : switches)
        if (control.onOff != nullptr)
            onOff.push_back (&control);

    auto switchAllOff = [&onOff]
    {
        for (auto* control : onOff)
            control->expected.setValueNotifyingHost (0.0f);
    };

    for (auto* on : onOff)
    {
        SCOPED_TRACE (on->name);
        switchAllOff();
        // Written as the host would, to the parameter rather than to the button.
        on->expected.setValueNotifyingHost (1.0f);

        // Compared by pointer, so exactly one button may show on: the one whose parameter was set.
        for (auto* control : onOff)
            EXPECT_EQ (control->onOff->getToggleState(), control == on) << control->name;
    }

    for (auto* clicked : onOff)
    {
        SCOPED_TRACE (clicked->name);
        switchAllOff();
        // With sendNotificationSync, the button's change reaches its parameter before the checks
        // below run.
        clicked->onOff->setToggleState (true, juce::sendNotificationSync);

        // getValue is normalised, and here 0.5 or more counts as on.
        for (auto* control : onOff)
            EXPECT_EQ (control->expected.getValue() >= 0.5f, control == clicked) << control->name;
    }
}

// Every parameter written a value of its own: each slider shows its own parameter's. Each
// slider moved: its parameter alone follows.
TEST_F (PanelBinding, EachSliderShowsAndWritesItsOwnParameter)
{
    writeDistinctValues();

    for (auto& bound : sliders)
    {
        SCOPED_TRACE (bound.name);
        const auto expected = realOf (*bound.expected.parameter);
        // The tolerance grows with size: an expected value of 1000 allows about 0.1, while a value
        // near 0 allows about 0.0001.
        EXPECT_NEAR (bound.slider.getValue(), expected, 1.0e-4 * (1.0 + std::abs (expected)));
    }

    for (auto& moved : sliders)
    {
        SCOPED_TRACE (moved.name);
        std::vector<float> before;

        for (auto& bound : sliders)
            before.push_back (bound.expected.parameter->getValue());

        auto& parameter = *moved.expected.parameter;
        // Aims near the top if the parameter sits in the lower half and near the bottom otherwise,
        // so the target is far from the current value. snapToLegalValue keeps it on the range's
        // steps.
        const auto target = parameter.getNormalisableRange().snapToLegalValue (
            parameter.convertFrom0to1 (parameter.getValue() < 0.5f ? 0.95f : 0.02f));
        moved.slider.setValue (target, juce::sendNotificationSync);

        EXPECT_NEAR (realOf (parameter), target, 1.0e-4 * (1.0 + std::abs (target)));

        for (size_t i = 0; i < sliders.size(); ++i)
            if (&sliders[i] != &moved)
            {
                // Exact equality: parameters that were not moved must not change at all, not even
                // by rounding.
                EXPECT_EQ (sliders[i].expected.parameter->getValue(), before[i]) << sliders[i].name;
            }
    }
}
