// Every effect panel's controls against the parameters their module names: each control holds
// its own parameter object, shows that parameter's value and writes to it alone.

#include "unit/support/LookTestSupport.h"
#include "unit/support/PanelTestSupport.h"

#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"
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
    qz::ExtendedParamWithIDModulatable& expected;
    const juce::Array<juce::RangedAudioParameter*>& held;  // what the control keeps
    int heldIndex;
};

/** A switch of a panel (bound by ID) and the parameter its module says it is for. */
struct BoundSwitch
{
    juce::String name;
    juce::String boundID;
    juce::RangedAudioParameter& expected;
};

class PanelBinding : public ::testing::Test
{
protected:
    PanelBinding()
    {
        auto knob = [this] (const juce::String& name, qz::ModulatableSliderControl& control, qz::ExtendedParamWithIDModulatable& expected)
        {
            EXPECT_EQ (&control.getDestination(), &expected) << name;
            sliders.push_back ({ name, control.getSlider(), expected, control.getParameters(), 0 });
        };

        const auto crush = p.getBitCrusher().getParameters();
        knob ("bit-crusher drive", bitCrusher.getKnob (0), crush.drive);
        knob ("bit-crusher crush", bitCrusher.getKnob (1), crush.crush);
        knob ("bit-crusher downsample", bitCrusher.getKnob (2), crush.downsample);
        knob ("bit-crusher dry/wet", bitCrusher.getDryWet(), crush.dryWet);

        const auto wave = p.getWaveCrusher().getParameters();
        knob ("wave-crusher morph", waveCrusher.getKnob (0), wave.morph);
        knob ("wave-crusher sync", waveCrusher.getKnob (1), wave.sync);
        knob ("wave-crusher width", waveCrusher.getKnob (2), wave.pulseWidth);
        knob ("wave-crusher dry/wet", waveCrusher.getDryWet(), wave.dryWet);

        const auto freq = p.getFreqProcessor().getParameters();
        knob ("ring frequency", ringMod.getRingFrequencyKnob(), freq.ringFrequency);
        knob ("shift frequency", ringMod.getShiftFrequencyKnob(), freq.shiftFrequency);
        knob ("channel offset", ringMod.getOffsetSlider(), freq.channelOffset);
        knob ("inharmonicity", ringMod.getInharmonicityKnob(), freq.inharmonicity);
        knob ("frequency processor dry/wet", ringMod.getDryWet(), freq.dryWet);

        auto& bars = ringMod.getHarmonicsSliders();

        for (int i = 0; i < FreqProcessor::numHarmonics; ++i)
        {
            auto& harmonic = freq.harmonics[(size_t) i].get();
            EXPECT_EQ (bars.getDestinations()[i], &harmonic) << "harmonic " << i;
            sliders.push_back ({ "harmonic " + juce::String (i + 1), *bars.getSlider (i), harmonic, bars.getParameters(), i });
        }

        for (auto [name, panel, filter] : { std::tuple ("input filter", &inputFilter, &p.getInputFilter()),
                                            std::tuple ("output filter", &outputFilter, &p.getOutputFilter()) })
        {
            const auto parameters = filter->getParameters();
            knob (juce::String (name) + " frequency", panel->getFrequencyKnob(), parameters.frequency);
            knob (juce::String (name) + " resonance", panel->getResonanceKnob(), parameters.resonance);
            switches.push_back ({ juce::String (name) + " switch", panel->getHeader().getParamID(), parameters.active });
            switches.push_back ({ juce::String (name) + " type", panel->getTypeTabs().getParamID(), parameters.type });
        }

        const auto stage = p.getOutputStage().getParameters();
        knob ("dry level", output.getDrySlider(), stage.dryLevel);
        knob ("wet level", output.getWetSlider(), stage.wetLevel);

        switches.push_back ({ "bit-crusher switch", bitCrusher.getHeader().getParamID(), crush.active });
        switches.push_back ({ "wave-crusher switch", waveCrusher.getHeader().getParamID(), wave.active });
        switches.push_back ({ "frequency processor switch", ringMod.getHeader().getParamID(), freq.active });
        switches.push_back ({ "frequency processor mode", ringMod.getModeSwitch().getParamID(), freq.mode });
        switches.push_back ({ "dry switch", output.getDrySwitch().getParamID(), stage.drySwitch });
        switches.push_back ({ "wet switch", output.getWetSwitch().getParamID(), stage.wetSwitch });
    }

    static float realOf (juce::RangedAudioParameter& parameter) { return parameter.convertFrom0to1 (parameter.getValue()); }

    /** Writes each bound parameter a value of its own, as the host would. */
    void writeDistinctValues()
    {
        for (size_t i = 0; i < sliders.size(); ++i)
            sliders[i].expected.parameter->setValueNotifyingHost (0.1f + 0.8f * (float) i / (float) sliders.size());
    }

    // The product's look gives the wave-crusher's chooser its colours, as in the editor.
    ShardexLookAndFeel look;
    ScopedDefaultLook defaultLook { look };
    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
    BitCrusherComponent bitCrusher { p };
    WaveCrusherComponent waveCrusher { p };
    RingModComponent ringMod { p };
    FilterComp inputFilter { p, p.getInputFilter() };
    FilterComp outputFilter { p, p.getOutputFilter() };
    ShardexOutputComponent output { p };
    std::vector<Bound> sliders;
    std::vector<BoundSwitch> switches;
};
}

// Each control keeps the very parameter object its module names for it (a switch, bound by
// ID, that parameter's ID), and every modulatable parameter of the modules has one control.
TEST_F (PanelBinding, EachControlHoldsTheParameterItsModuleNames)
{
    std::multiset<qz::ExtendedParamWithIDModulatable*> bound, modulatable;

    for (auto& slider : sliders)
    {
        SCOPED_TRACE (slider.name);
        EXPECT_EQ (slider.held[slider.heldIndex], slider.expected.parameter);
        bound.insert (&slider.expected);
    }

    auto addAll = [&modulatable] (const auto& destinations) { modulatable.insert (destinations.begin(), destinations.end()); };
    addAll (p.getBitCrusher().getModulatableParameters());
    addAll (p.getWaveCrusher().getModulatableParameters());
    addAll (p.getFreqProcessor().getModulatableParameters());
    addAll (p.getInputFilter().getModulatableParameters());
    addAll (p.getOutputFilter().getModulatableParameters());
    addAll (p.getOutputStage().getModulatableParameters());
    EXPECT_EQ (bound, modulatable);

    for (auto& control : switches)
    {
        SCOPED_TRACE (control.name);
        EXPECT_EQ (control.boundID, control.expected.getParameterID());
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
        EXPECT_NEAR (bound.slider.getValue(), expected, 1.0e-4 * (1.0 + std::abs (expected)));
    }

    for (auto& moved : sliders)
    {
        SCOPED_TRACE (moved.name);
        std::vector<float> before;

        for (auto& bound : sliders)
            before.push_back (bound.expected.parameter->getValue());

        auto& parameter = *moved.expected.parameter;
        const auto target = parameter.getNormalisableRange().snapToLegalValue (
            parameter.convertFrom0to1 (parameter.getValue() < 0.5f ? 0.95f : 0.02f));
        moved.slider.setValue (target, juce::sendNotificationSync);

        EXPECT_NEAR (realOf (parameter), target, 1.0e-4 * (1.0 + std::abs (target)));

        for (size_t i = 0; i < sliders.size(); ++i)
            if (&sliders[i] != &moved)
            {
                EXPECT_EQ (sliders[i].expected.parameter->getValue(), before[i]) << sliders[i].name;
            }
    }
}
