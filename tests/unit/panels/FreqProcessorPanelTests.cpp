// The frequency processor's panel: the mode and switch followed at the editor's tick, the
// bars and captions, and the picture of the modulating wave.

#include "unit/support/PanelTestSupport.h"

#include "controls/EditorTick.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ControlStyle.h"
#include "panels/RingModComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// The members are built in order, rig, then p, then the panel on p, so the panel always has a live
// processor.
class FreqPanel : public ::testing::Test
{
protected:
    FreqPanel() { panel.setSize (360, 200); }

    void tick() { corvel::editortick::of (p).tickNow(); }

    // Writes the gains in order to harmonics 0, 1 and so on, from whatever thread calls it;
    // harmonics past the list keep their values.
    void setGains (std::initializer_list<float> gains)
    {
        int j = 0;

        for (auto g : gains)
            p.getFreqProcessor().getParameters().harmonics[(size_t) j++].get().parameter->setValueNotifyingHost (g);
    }

    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
    RingModComponent panel { p };
};
}

TEST_F (FreqPanel, ModeAndSwitchMovedOnAnotherThreadShowOnlyAtTheNextTick)
{
    auto& mode = p.getFreqProcessor().getParameters().mode;
    auto& active = p.getFreqProcessor().getParameters().active;
    // Switched on and in mode 0, the header reads "F r e q   S h i f t" after the tick.
    setFromAnotherThread (active, 1.0f);
    setFromAnotherThread (mode, 0.0f);
    tick();
    ASSERT_EQ (panel.getHeader().getButton().getButtonText(), "F r e q   S h i f t");

    // The engine's own test of the value the parameter holds decides.
    for (auto [value, ring] : { std::pair { 1.0f, true }, std::pair { 0.0f, false }, std::pair { 0.7f, true }, std::pair { 0.3f, false } })
    {
        SCOPED_TRACE (value);
        const auto wasRing = panel.getRingFrequencyKnob().isVisible();
        setFromAnotherThread (mode, value);
        EXPECT_EQ (panel.getRingFrequencyKnob().isVisible(), wasRing) << "not before the tick";
        // 0.7 counts as ring mode and 0.3 does not, by the > 0.5 test.
        EXPECT_EQ (p.getFreqProcessor().getParameters().mode.getValue() > 0.5f, ring);
        tick();
        EXPECT_EQ (panel.getHeader().getButton().getButtonText(), ring ? "R i n g   M o d" : "F r e q   S h i f t");
        EXPECT_EQ (panel.getRingFrequencyKnob().isVisible(), ring);
        EXPECT_EQ (panel.getShiftFrequencyKnob().isVisible(), ! ring);
    }

    // Off: everything greyed but the header, the picture at 40 % alpha.
    setFromAnotherThread (active, 0.0f);
    // Switched off from another thread, nothing greys before the tick.
    EXPECT_TRUE (panel.getDisplay().isEnabled());
    tick();
    EXPECT_EQ (enabledStateOfChildrenBut (panel, &panel.getHeader()), "greyed");
    EXPECT_TRUE (panel.getHeader().isEnabled());
    // 40 % of 255 is 102.
    EXPECT_EQ (panel.getDisplay().getFill().getAlpha(), juce::roundToInt (255 * 0.4f));

    setFromAnotherThread (active, 1.0f);
    tick();
    EXPECT_EQ (enabledStateOfChildrenBut (panel, nullptr), "enabled");
    EXPECT_EQ (panel.getDisplay().getFill(), juce::Colours::grey);
}

TEST_F (FreqPanel, ControlsCarryTheirParametersNamesAndLookProperties)
{
    auto& module = p.getFreqProcessor();
    auto& bars = panel.getHarmonicsSliders();
    EXPECT_EQ (bars.getName(), "harmonicsSliders");
    EXPECT_EQ (bars.getTooltip(), "Gains of the harmonics");
    // One destination per harmonic, each one the module's harmonic at the same index.
    ASSERT_EQ (bars.getDestinations().size(), FreqProcessor::numHarmonics);

    for (int j = 0; j < FreqProcessor::numHarmonics; ++j)
        EXPECT_EQ (bars.getDestinations()[j], &module.getParameters().harmonics[(size_t) j].get());

    EXPECT_EQ (panel.getHarmonicsCaption().getText(), "harmonics");
    EXPECT_FALSE (panel.isOpaque());

    EXPECT_EQ (panel.getOffsetSlider().getDestination().paramID, module.getParameters().channelOffset.paramID);
    EXPECT_TRUE (corvel::ControlStyle::of (panel.getOffsetSlider().getSlider()).valuePopupOnRight);
    EXPECT_EQ (panel.getOffsetSlider().getSlider().getTooltip(), "Right channel frequency offset");
    const auto fillOf = [] (qz::ModulatableSliderControl& knob) { return corvel::ControlStyle::of (knob.getSlider()).valueFill; };
    using Fill = corvel::ControlStyle::ValueFill;
    EXPECT_EQ (fillOf (panel.getShiftFrequencyKnob()), Fill::fromDefault);
    EXPECT_EQ (fillOf (panel.getInharmonicityKnob()), Fill::fromDefault);
    EXPECT_EQ (fillOf (panel.getRingFrequencyKnob()), Fill::fromStart);
    EXPECT_EQ (panel.getInharmonicityKnob().getLabel().getText(), "inharm");

    // Every control inside the panel, the bars not under the knobs.
    for (auto* child : panel.getChildren())
        EXPECT_TRUE (panel.getLocalBounds().contains (child->getBounds())) << child->getName();

    EXPECT_FALSE (bars.getBounds().intersects (panel.getInharmonicityKnob().getBounds()));
    EXPECT_FALSE (bars.getBounds().intersects (panel.getRingFrequencyKnob().getBounds()));
    EXPECT_GT (bars.getWidth(), 0);
}

TEST_F (FreqPanel, PictureIsTheSumOfTheHarmonicSinesOverFour)
{
    auto& display = panel.getDisplay();
    display.setSize (100, 40);
    // At height 40 the middle row is 20, and k = -19 scales the wave's amplitude into rows.
    const float c = 20.0f, k = 1.0f - c;   // rows of the outline at height 40

    // All gains 0: the flat band around the middle row.
    setGains ({ 0.0f, 0.0f, 0.0f, 0.0f });
    auto bounds = display.getOutline().getBounds();
    // The flat band spans rows 18.5 to 21.5, and the outline reaches x = 99 in the 100-wide
    // display.
    EXPECT_FLOAT_EQ (bounds.getY(), c - 1.5f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), c + 1.5f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 99.0f);

    // The first harmonic alone: one sine cycle of amplitude 1/4, its crest in the first half.
    setGains ({ 1.0f, 0.0f, 0.0f, 0.0f });
    bounds = display.getOutline().getBounds();
    // The band moves by a quarter of 19 rows, 4.75: its top goes to 13.75 and its bottom to 26.25.
    EXPECT_NEAR (bounds.getY(), c - 1.5f + k * 0.25f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), c + 1.5f - k * 0.25f, 0.01f);

    // The crest is the path point with the smallest y; for one sine cycle over the width it lies a
    // quarter across, near x = 25.
    juce::Path::Iterator it (display.getOutline());
    float crestX = -1.0f, crestY = 1.0e9f;

    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath && it.y1 < crestY)
            crestX = it.x1, crestY = it.y1;

    EXPECT_NEAR (crestX, 25.0f, 1.0f);

    // From another thread the picture waits for the tick.
    const auto before = display.getOutline().getBounds();
    // The gains are reset on a separate thread, which is joined before the check: the outline
    // keeps its old bounds until the tick brings back the flat band.
    std::thread host ([&] { setGains ({ 0.0f, 0.0f, 0.0f, 0.0f }); });
    host.join();
    EXPECT_EQ (display.getOutline().getBounds(), before);
    tick();
    EXPECT_FLOAT_EQ (display.getOutline().getBounds().getY(), c - 1.5f);
}
