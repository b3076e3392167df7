/*
 * Builds the LFO panel and lays it out. The constructor creates the rate controls, the gain
 * slider, the phase-difference slider with its label, the sync tabs and the waveform tabs. It then
 * hands the sync switch and the synced period parameter to the section's switch watch, whose
 * updates reach rate.update through updateFromSwitches. resized splits the width left of the gain
 * column into sync tabs, a rate knob column and a waveform column whose lower strip holds the
 * phase label and slider. Each step subtracts its share from a running rest, so the parts do not
 * overlap.
 */
#include "modulation_ui/LfoControlsComponent.h"
#include "controls/AnimatedFilledPathButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"

namespace qz
{
namespace
{
/** Left of the gain column: the sync tabs, the rate knob, and the waveform tabs over the
    phase difference's strip. */
struct LfoLayout
{
    static constexpr float quarterPerRest = 0.25f;           // q: of what the gain column and the margin leave
    static constexpr float syncTabsPerQuarter = 0.75f;
    static constexpr float rateKnobPerQuarter = 1.5f;
    // The waveform tabs start this fraction of the usable height below the top.
    static constexpr float waveformTopPerHeight = 0.03f;
    static constexpr float waveformRightPerRest = 0.05f;     // r5: what the waveform column leaves at its right
    static constexpr float waveformTabsRightPerColumn = 0.1f;
    static constexpr float phaseStripPerHeight = 0.3f;       // bh: of the height under the waveform top
    static constexpr float phaseRowRightPerColumn = 0.05f;   // r55: the phase row's width, of the waveform column
    static constexpr float phaseLabelPerRow = 0.2f;          // lw; a fifth of it is the gap to the slider
    static constexpr float phaseLabelTopPerStrip = 0.18f;    // a
    static constexpr float phaseLabelBottomPerHeight = 0.075f;
    // Doubled in resized, so the slider starts 30% of the way down the strip.
    static constexpr float phaseSliderTopPerStrip = 0.15f;   // b: twice it
};

// The animation duration handed to each waveform icon button.
constexpr int waveformAnimationMs = 120;

}

LfoControlsComponent::LfoControlsComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix, LfoProcessor& lfoSource)
    : ModulationSourceComponent (processor, matrix, corvel::colourIds::lfoPanel, &lfoSource),
      lfo (lfoSource),
      rate (processor, matrix, lfoSource)
{
    phaseLabel.setName ("phase");
    corvel::ControlStyle phaseStyle;
    phaseStyle.monospaced = true;
    corvel::ControlStyle::set (phaseLabel, phaseStyle);
    phaseLabel.setText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x86\xcf\x86")), juce::dontSendNotification);

    addAndMakeVisible (rate.getFreeRateKnob());
    addAndMakeVisible (rate.getSyncedPeriodKnob());
    // Both rate knobs are added here; which one shows is left to the rate controls.
    tintWithSection ({ &rate.getFreeRateKnob(), &rate.getSyncedPeriodKnob() });

    addGainSlider (*lfo.gain->gainParam);

    // The pointer that addKnob returns is kept for setTexts and for resized.
    phaseDifferenceSlider = &addKnob (*lfo.phaseRight, { juce::Slider::LinearHorizontal, ModuleKnobText::right });
    phaseDifferenceSlider->getSlider().setTextValueSuffix ("%");
    corvel::ControlStyle phaseDifferenceStyle;
    phaseDifferenceStyle.sideTextBox = corvel::ControlStyle::SideTextBox::ownStrip;
    // The value text takes 35% of the slider's width in its own strip.
    phaseDifferenceStyle.textBoxWidth = 0.35f;
    corvel::ControlStyle::set (phaseDifferenceSlider->getSlider(), phaseDifferenceStyle);

    phaseLabel.setJustificationType (juce::Justification::right);
    phaseLabel.setBorderSize ({});
    phaseLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (phaseLabel);

    auto& syncTabs = rate.getSyncTabs();
    addAndMakeVisible (syncTabs);
    syncTabs.setNumRows (2);

    addWaveformTabs (processor);
    // The note-value list is added hidden; the rate controls decide when it shows.
    addChildComponent (rate.getNoteValueList());
    retranslate();

    // The sync switch and the synced period decide which rate knob is shown; changes to either
    // come back through updateFromSwitches.
    followSwitches ({ lfo.syncOrFree, lfo.syncedPeriod->parameter }, SwitchWatch::WhileHidden::update);
    getSwitchWatch().updateIfDue();
}

LfoControlsComponent::~LfoControlsComponent() = default;

void LfoControlsComponent::retranslate()
{
    rate.setTexts ({ TRANS ("rate"), TRANS ("Adjust the LFO speed"),
                     TRANS ("Adjust the LFO speed (**drag** the knob, or **click** to open a menu)"),
                     TRANS ("Set the LFO speed to be independent of the host application tempo"),
                     TRANS ("Synchronize the LFO speed to the host application tempo") });
    phaseDifferenceSlider->setTexts ({}, TRANS ("Adjust the phase difference between the 2 channels of the LFO"));
}

void LfoControlsComponent::addWaveformTabs (corvel::PluginProcessor& processor)
{
    // The tabs are bound to the waveform parameter, so tab i stands for parameter value i.
    waveformTabs = std::make_unique<PluginTabControl> (processor, *lfo.waveformParam);
    addAndMakeVisible (*waveformTabs);
    waveformTabs->setNumRows (2);

    // In the order of the parameter's values: 3 is the random shape.
    const auto ramp = corvel::loadBuiltInPath (corvel::BuiltInPath::ramp);
    auto fallingRamp = ramp;
    // Mirroring across the vertical axis turns the rising ramp into the falling one.
    fallingRamp.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f));

    const juce::Path shapes[numWaveforms] = { corvel::loadBuiltInPath (corvel::BuiltInPath::sine),
                                              corvel::loadBuiltInPath (corvel::BuiltInPath::square),
                                              corvel::loadBuiltInPath (corvel::BuiltInPath::triangle),
                                              corvel::loadBuiltInPath (corvel::BuiltInPath::randomSteps), ramp, fallingRamp };

    for (int i = 0; i < numWaveforms; ++i)
        waveformTabs->addTabButton (i, corvel::makeAnimatedFilledPathButton (shapes[i], corvel::IconInset { i >= 4 ? 1 : 0 },
                                                                            waveformAnimationMs).release());

    // The parameter has more steps than there are shapes.
    for (int i = numWaveforms; i < waveformTabs->getNumTabs(); ++i)
        waveformTabs->getTab (i)->setVisible (false);
}

void LfoControlsComponent::enablementChanged()
{
    // Lets the rate controls refresh their state after the panel is enabled or disabled.
    rate.update();
}

void LfoControlsComponent::sectionColourChanged (juce::Colour colour)
{
    // Every tab, hidden or not, takes the section colour for its pressed state, so the chosen
    // waveform matches the panel.
    for (int i = 0; i < waveformTabs->getNumTabs(); ++i)
        waveformTabs->getTab (i)->setColour (corvel::colourIds::iconButtonDown, colour);
}

void LfoControlsComponent::resized()
{
    // Example used below: width 518, a gain column 60 wide with a margin of 10, and a usable
    // height of 200.
    const auto column = placeGainSlider();
    const auto height = column.usableHeight;  // H2

    auto rest = getWidth() - column.width;  // r
    const auto margin = juce::jmin (column.margin, rest);  // m
    rest -= margin;

    // Here rest = 518 − 60 − 10 = 448, so quarter = 112.
    const auto quarter = (int) (LfoLayout::quarterPerRest * (float) rest);
    const auto tabsWidth = juce::jmin (juce::roundToInt (LfoLayout::syncTabsPerQuarter * (float) quarter), rest);  // tw
    // The sync tabs are 84 wide at x = 10, starting at y = 10 and 170 high, leaving a margin of 20
    // at the bottom.
    rate.getSyncTabs().setBounds (margin, column.margin, juce::jmax (tabsWidth, 0),
                                  juce::jmax (juce::jmax (height - 2 * column.margin, 0) - column.margin, 0));
    rest -= tabsWidth;

    const auto knobColumn = juce::jmin (juce::roundToInt (LfoLayout::rateKnobPerQuarter * (float) quarter), rest);  // kw
    const auto knobSide = juce::jmin (knobColumn, height);  // s
    // The knob column is 168 wide, and the square knob of side min(168, 200) = 168 is centred in
    // it at (94, 16).
    rate.setKnobBounds ({ margin + tabsWidth + (knobColumn - knobSide) / 2, (height - knobSide) / 2, knobSide, knobSide });
    rest -= knobColumn;

    const auto waveformX = margin + tabsWidth + knobColumn;  // x0
    const auto waveformTop = juce::jmin ((int) (LfoLayout::waveformTopPerHeight * (float) height), height);
    auto waveformHeight = height - waveformTop;  // h
    // After the tabs and the knob, rest = 196, and the waveform column keeps 196 − 9 = 187.
    const auto waveformColumn = juce::jmax (rest - (int) (LfoLayout::waveformRightPerRest * (float) rest), 0);  // r5
    // The strip takes 30% of the 194 pixels below the waveform top, which is 58. That leaves 136
    // for the tabs, with stripY = 142.
    const auto stripHeight = juce::jmin ((int) (LfoLayout::phaseStripPerHeight * (float) waveformHeight), waveformHeight);  // bh
    const auto stripY = height - stripHeight;
    waveformHeight -= stripHeight;

    // The waveform tabs land at (262, 6, 169, 136), leaving a tenth of the column empty on their
    // right.
    waveformTabs->setBounds (waveformX, waveformTop,
                             juce::jmax (waveformColumn - (int) (LfoLayout::waveformTabsRightPerColumn * (float) waveformColumn), 0),
                             waveformHeight);

    const auto phaseRow = juce::jmax (waveformColumn - (int) (LfoLayout::phaseRowRightPerColumn * (float) waveformColumn), 0);  // r55
    const auto labelWidth = juce::jmin ((int) (LfoLayout::phaseLabelPerRow * (float) phaseRow), phaseRow);  // lw
    const auto labelTop = juce::jmin ((int) (LfoLayout::phaseLabelTopPerStrip * (float) stripHeight), stripHeight);  // a
    // The label is 35 wide and starts 10 pixels down the strip. Its height, 48, is trimmed by 7.5%
    // at the bottom, giving (262, 152, 35, 45).
    phaseLabel.setBounds (waveformX, stripY + labelTop, labelWidth,
                          juce::jmax ((stripHeight - labelTop)
                                          - (int) (LfoLayout::phaseLabelBottomPerHeight * (float) (stripHeight - labelTop)),
                                      0));

    // The gap is a fifth of the label's width, 7 here, capped by what the row leaves after the
    // label.
    const auto gap = juce::jmin ((int) (LfoLayout::phaseLabelPerRow * (float) phaseRow) / 5, phaseRow - labelWidth);
    const auto sliderTop = juce::jmin (2 * (int) (LfoLayout::phaseSliderTopPerStrip * (float) stripHeight), stripHeight);  // b
    // The slider fills the rest of the row from 16 pixels down the strip: (304, 158, 136, 42).
    phaseDifferenceSlider->setBounds (waveformX + labelWidth + gap, stripY + sliderTop, phaseRow - labelWidth - gap,
                                      stripHeight - sliderTop);
}
}
