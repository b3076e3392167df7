#include "panels/WaveCrusherComponent.h"
#include "controls/EditorTick.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"

namespace
{
struct WaveCrusherLayout
{
    static constexpr float headerPerRestWidth = 0.64f;
    static constexpr float displayPerRest = 0.8f;           // of what the header and the gap leave
    static constexpr float chooserInsetPerKnob = 0.25f;     // half of it on either side of the chooser
    static constexpr float chooserDropPerInset = 0.75f;     // how far the chooser hangs below the knob
};
}

WaveCrusherComponent::WaveCrusherComponent (ShardexProcessor& p)
    : ModulePanel (p, p.getWaveCrusher().getParameters().active, WaveCrusherProcessor::isSwitchedOn, SwitchWatch::WhileHidden::update),
      settings (p.getParameterTree(), p.getWaveCrusher())
{
    settings.addComponentListener (this);

    settingsButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::waveCrusherSettings),
                                                           corvel::IconInset { 1 }, 120);
    settingsButton->addListener (this);
    addAndMakeVisible (*settingsButton);

    auto& module = p.getWaveCrusher();
    const auto parameters = module.getParameters();
    morph = &addKnob (parameters.morph);
    sync = &addKnob (parameters.sync);
    width = &addKnob (parameters.pulseWidth);
    dryWet = &addDryWet (parameters.dryWet);

    chooser = std::make_unique<FilesMenuComponent> (module.getLoader(), &p.getUndoManager(), corvel::editortick::of (p),
                                                    "morph wave");
    addAndMakeVisible (*chooser);
    retranslate();

    addChildComponent (settings);

    display = std::make_unique<WaveCrusherWaveformDisplay> (p.getParameterTree(), module);
    addAndMakeVisible (*display);

    getSwitchWatch().updateIfDue();
}

WaveCrusherComponent::~WaveCrusherComponent()
{
    settings.removeComponentListener (this);
    settingsButton->removeListener (this);
}

void WaveCrusherComponent::retranslate()
{
    setHeaderTexts ({ TRANS ("W a v e c r u s h"), TRANS ("Wavecrusher disabled"), TRANS ("Wavecrusher enabled") });
    settingsButton->setTooltip (TRANS ("settings"));
    morph->setTexts (TRANS ("morph"), TRANS ("Morph the incoming audio wavesets with the selected wavetable"));
    sync->setTexts (TRANS ("sync"), TRANS ("Repeat the wavesets playing them at a faster rate"));
    width->setTexts (TRANS ("width"), TRANS ("Squeeze the incoming audio wavesets"));
    dryWet->setTexts ({}, TRANS ("Wavecrusher Dry/Wet Control"));
    chooser->setChooserTooltip (TRANS ("Wavetable used by the morph control") + ". " + TRANS ("**Click** to open a menu") + ".");
}

void WaveCrusherComponent::buttonClicked (juce::Button* button)
{
    if (button == settingsButton.get())
        openSettings();
}

void WaveCrusherComponent::componentVisibilityChanged (juce::Component& component)
{
    if (&component == &settings && ! settings.isVisible())
        applyEnableRule();
}

void WaveCrusherComponent::updateFromSwitches()
{
    // While the settings are open, the switch moving (automation) leaves the panel as it is:
    // closing them applies the rule.
    if (! settings.isVisible())
        applyEnableRule();
}

void WaveCrusherComponent::resized()
{
    const Frame frame (getWidth(), getHeight());
    const int unit = frame.unit, top = frame.strip, row = frame.headerHeight;
    placeDryWet (*dryWet, frame);

    // The settings button centred in a strip of two units at the header row's right end.
    const int strip = juce::jmin (2 * unit, frame.restWidth);
    settingsButton->setBounds (frame.margin + frame.restWidth - strip + (strip - unit) / 2, top + (row - unit) / 2, unit, unit);

    // The header, a gap and the display, left of the settings button's strip.
    const int headerWidth = juce::jmin ((int) ((float) frame.restWidth * WaveCrusherLayout::headerPerRestWidth), frame.restWidth - strip);
    getHeader().setBounds (frame.margin, top, headerWidth, row);
    int rest = frame.restWidth - strip - headerWidth;
    const int gap = juce::jmin (unit / 4, rest);
    rest -= gap;
    display->setBounds (frame.margin + headerWidth + gap, top, (int) (WaveCrusherLayout::displayPerRest * (float) rest), row);

    settings.setBounds (frame.margin + unit / 2, top + row, juce::jmax (0, frame.restWidth - 3 * (unit / 2)),
                        juce::jmax (0, frame.restHeight - row - unit / 2));

    placeKnobRow ({ morph, sync, width }, frame);

    // The chooser over the morph knob's lower edge; in a low panel (the modulation area hidden)
    // that edge comes near the panel's own, and the chooser is raised to stay whole inside it.
    const auto morphBounds = morph->getBounds();
    const int knobHeight = morphBounds.getHeight();
    const int chooserInset = (int) ((float) knobHeight * WaveCrusherLayout::chooserInsetPerKnob);
    const int height = juce::jmin (frame.inset(), knobHeight);
    const int y = juce::jmin (morphBounds.getY() + juce::roundToInt ((float) chooserInset * WaveCrusherLayout::chooserDropPerInset) + knobHeight - height,
                              getHeight() - height);
    chooser->setBounds (morphBounds.getX() + chooserInset / 2, y, juce::jmax (0, morphBounds.getWidth() - 2 * (chooserInset / 2)), height);
}
