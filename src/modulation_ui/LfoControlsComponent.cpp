#include "modulation_ui/LfoControlsComponent.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/ModuleKnob.h"
#include "controls/SwitchWatch.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/PanelColours.h"

namespace qz
{
namespace
{
constexpr int waveformAnimationMs = 120;

RateControls::Texts lfoRateTexts()
{
    return { TRANS ("rate"), TRANS ("Adjust the LFO speed"),
             TRANS ("Adjust the LFO speed (**drag** the knob, or **click** to open a menu)"),
             TRANS ("Set the LFO speed to be independent of the host application tempo"),
             TRANS ("Synchronize the LFO speed to the host application tempo") };
}
}

LfoControlsComponent::LfoControlsComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix, LfoProcessor& lfoSource)
    : ModulationSourceComponent (&lfoSource),
      lfo (lfoSource),
      rate (processor, matrix, lfoSource, lfoRateTexts())
{
    setOpaque (true);
    phaseLabel.setName ("phase");
    phaseLabel.setText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x86\xcf\x86")), juce::dontSendNotification);

    addAndMakeVisible (rate.getFreeRateKnob());
    addAndMakeVisible (rate.getSyncedPeriodKnob());

    gain = std::make_unique<GainSliderComponent> (processor, matrix, *lfo.gain->gainParam);
    addAndMakeVisible (*gain);

    phaseDifferenceSlider = std::make_unique<ModulatableSliderControl> (processor, matrix, *lfo.phaseRight,
                                                                        juce::Slider::LinearHorizontal, juce::String());
    phaseDifferenceSlider->getSlider().setTextValueSuffix ("%");
    setUpModuleKnob (phaseDifferenceSlider->getSlider(), TRANS ("Adjust the phase difference between the 2 channels of the LFO"),
                     ModuleKnobText::right);
    addAndMakeVisible (*phaseDifferenceSlider);

    phaseLabel.setJustificationType (juce::Justification::right);
    phaseLabel.setBorderSize ({});
    phaseLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (phaseLabel);

    auto& syncTabs = rate.getSyncTabs();
    addAndMakeVisible (syncTabs);
    syncTabs.setNumRows (2);

    addWaveformTabs (processor);
    addChildComponent (rate.getNoteValueList());

    rateWatch = std::make_unique<SwitchWatch> (processor.getParameterTree(),
                                               juce::StringArray { lfo.syncOrFree->paramID, lfo.syncedPeriod->paramID },
                                               *this, SwitchWatch::WhileHidden::update, [this] { rate.update(); });
    rateWatch->updateIfDue();
}

LfoControlsComponent::~LfoControlsComponent()
{
    rateWatch.reset();
}

void LfoControlsComponent::addWaveformTabs (corvel::PluginProcessor& processor)
{
    waveformTabs = std::make_unique<PluginTabControl> (processor, *lfo.waveformParam);
    addAndMakeVisible (*waveformTabs);
    waveformTabs->setNumRows (2);

    // In the order of the parameter's values: 3 is the random shape.
    const auto ramp = corvel::loadBuiltInPath (corvel::BuiltInPath::ramp);
    auto fallingRamp = ramp;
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
    rate.update();
}

void LfoControlsComponent::lookAndFeelChanged()
{
    const auto colour = panelColours::find (*this, corvel::colourIds::lfoPanel);

    if (! colour)
        return;

    panelColours::setSliderBackgrounds ({ &rate.getFreeRateKnob(), &rate.getSyncedPeriodKnob(), phaseDifferenceSlider.get(), gain.get() },
                                        *colour);

    for (int i = 0; i < waveformTabs->getNumTabs(); ++i)
        waveformTabs->getTab (i)->setColour (corvel::colourIds::iconButtonDown, *colour);
}

void LfoControlsComponent::paint (juce::Graphics& g)
{
    panelColours::fillBackground (g, *this, corvel::colourIds::lfoPanel);
}

void LfoControlsComponent::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto d = (int) (0.1f * (float) H);
    const auto c = juce::jmin ((int) (0.3f * (float) H), W);
    const auto e = d / 2;
    const auto H2 = juce::jmax (H - e, 0);

    gain->setBounds (W - c + e, juce::jmin (d, H2), juce::jmax (c - 2 * e, 0), H2 - juce::jmin (d, H2));

    auto r = W - c;
    const auto m = juce::jmin (d, r);
    r -= m;

    const auto q = (int) (0.25f * (float) r);
    const auto tw = juce::jmin (juce::roundToInt (0.75f * (float) q), r);
    rate.getSyncTabs().setBounds (m, d, juce::jmax (tw, 0), juce::jmax (juce::jmax (H2 - 2 * d, 0) - d, 0));
    r -= tw;

    const auto kw = juce::jmin (juce::roundToInt (1.5f * (float) q), r);
    const auto s = juce::jmin (kw, H2);
    rate.setKnobBounds ({ m + tw + (kw - s) / 2, (H2 - s) / 2, s, s });
    r -= kw;

    const auto x0 = m + tw + kw;
    const auto top = juce::jmin ((int) (0.03f * (float) H2), H2);
    auto h = H2 - top;
    const auto r5 = juce::jmax (r - (int) (0.05f * (float) r), 0);
    const auto bh = juce::jmin ((int) (0.3f * (float) h), h);
    const auto stripY = H2 - bh;
    h -= bh;

    waveformTabs->setBounds (x0, top, juce::jmax (r5 - (int) (0.1f * (float) r5), 0), h);

    const auto r55 = juce::jmax (r5 - (int) (0.05f * (float) r5), 0);
    const auto lw = juce::jmin ((int) (0.2f * (float) r55), r55);
    const auto a = juce::jmin ((int) (0.18f * (float) bh), bh);
    phaseLabel.setBounds (x0, stripY + a, lw, juce::jmax ((bh - a) - (int) (0.075f * (float) (bh - a)), 0));

    const auto gap = juce::jmin ((int) (0.2f * (float) r55) / 5, r55 - lw);
    const auto b = juce::jmin (2 * (int) (0.15f * (float) bh), bh);
    phaseDifferenceSlider->setBounds (x0 + lw + gap, stripY + b, r55 - lw - gap, bh - b);
}
}
