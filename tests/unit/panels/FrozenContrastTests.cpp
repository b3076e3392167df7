// Frozen parameter controls as the product look draws them in the editor, in both themes:
// the frozen colour stands out from what the control sits on.

#include "unit/support/ThemedEditor.h"

#include "controls/FreezableParamWidget.h"
#include "controls/PluginTextControl.h"
#include "lookandfeel/ColourRules.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/GainSliderComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/RingModComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A control of the editor and the widget that carries its frozen marks. */
struct FreezableControl
{
    const char* kind;
    juce::Component* component;
    corvel::FreezableParamWidget* marks;
    bool showsFrozen;  // the look draws it in the frozen colour (else checked only if it does)
};

std::vector<FreezableControl> controlsOf (ThemedEditor& t, qz::StepSequencerControlsComponent& sequencer)
{
    auto& main = t.editor.getMainPanel();
    auto& knob = main.getBitCrusherPanel().getDriveKnob();
    auto& moduleSwitch = main.getBitCrusherPanel().getHeader();
    auto& dryWet = main.getRingModPanel().getDryWet();
    auto& harmonics = main.getRingModPanel().getHarmonicsSliders();
    auto& steps = sequencer.getStepLevelRow (0);
    auto& gain = sequencer.getGainSlider().getControl();
    auto& field = sequencer.getNumStepsField().getSliderControl();

    return {
        { "knob", &knob, &knob, true },
        { "module switch", &moduleSwitch, &moduleSwitch, true },
        { "dry/wet slider", &dryWet, &dryWet, true },
        { "harmonics bars", &harmonics, &harmonics, true },
        { "step bars", &steps, &steps, true },
        { "gain slider", &gain, &gain, true },
        { "number field", &sequencer.getNumStepsField(), &field, false },
    };
}

void setReal (ShardexProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Graphical objects the guidelines ask to stand out from what is next to them.
constexpr float frozenContrast = 3.0f;
}

TEST (FrozenContrast, FrozenControlsStandOutFromWhatTheySitOnInBothThemes)
{
    for (bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        ThemedEditor t (dark);
        setReal (*t.processor, "bitCrusherDrive", 60.0f);
        setReal (*t.processor, "bitCrusherActive", 1.0f);
        setReal (*t.processor, "freqProcessorDryWet", 60.0f);

        auto* frame = t.showModulator ("SEQ 1");
        ASSERT_NE (frame, nullptr);
        auto* sequencer = dynamic_cast<qz::StepSequencerControlsComponent*> (frame->getContent());
        ASSERT_NE (sequencer, nullptr);
        pumpMessages (400);  // the frame's fade-in over

        const auto controls = controlsOf (t, *sequencer);
        const auto free = t.snapshot();

        for (auto& c : controls)
            for (auto& id : c.marks->getParameterIDs())
                t.processor->getFrozenParams()->setFrozen (id, true);

        pumpMessages (50);
        const auto frozen = t.snapshot();

        for (auto& c : controls)
        {
            SCOPED_TRACE (c.kind);
            const auto area = t.areaOf (*c.component).getIntersection (free.getBounds());
            std::map<juce::uint32, int> changed, kept;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto now = frozen.getPixelAt (x, y), before = free.getPixelAt (x, y);
                    const auto step = juce::jmax (std::abs (now.getRed() - before.getRed()), std::abs (now.getGreen() - before.getGreen()),
                                                  std::abs (now.getBlue() - before.getBlue()));
                    ++(step < 16 ? kept : changed)[now.getARGB()];
                }

            // A control that does not show its frozen state (a number field) has nothing to check.
            if (c.showsFrozen)
                ASSERT_FALSE (changed.empty()) << "not drawn frozen";
            else if (changed.empty())
                continue;

            // The frozen fill as drawn, against every colour that covers a tenth of the
            // control and did not change: its background, its track, the bars' empty parts.
            const auto fill = mostCommon (changed);

            for (auto& [argb, n] : kept)
                if (n * 10 >= area.getWidth() * area.getHeight())
                {
                    EXPECT_GE (corvel::getContrastRatio (fill, juce::Colour (argb)), frozenContrast)
                        << "frozen " << fill.toDisplayString (false) << " on " << juce::Colour (argb).toDisplayString (false);
                }
        }
    }
}
