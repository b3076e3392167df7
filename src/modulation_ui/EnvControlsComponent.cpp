#include "modulation_ui/EnvControlsComponent.h"
#include "controls/ModuleKnob.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "modulation/SourceGain.h"
#include "modulation_ui/PanelColours.h"

namespace qz
{
EnvControlsComponent::SettingsComponent::SettingsComponent (corvel::PluginProcessor& processor)
{
    setOpaque (true);

    legacyToggle = std::make_unique<PluginToggleControl> (processor, ShardexProcessor::legacyEnvModeId, TRANS ("Legacy Mode"),
                                                          juce::String(), juce::String());
    addAndMakeVisible (*legacyToggle);

    closeButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::close), corvel::IconInset(), 140);
    closeButton->getProperties().set ("filled", true);
    closeButton->getProperties().set ("rotate", 0.25);
    closeButton->setName ("topRightCloseButton");
    closeButton->onClick = [this] { setVisible (false); };
    addAndMakeVisible (*closeButton);
}

void EnvControlsComponent::SettingsComponent::paint (juce::Graphics& g)
{
    if (! getLookAndFeel().isColourSpecified (corvel::colourIds::envelopePanel))
        return;

    g.fillAll (findColour (corvel::colourIds::envelopePanel));
    g.setColour (closeButton->findColour (corvel::colourIds::iconPathOn));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 2.0f, 1.0f);
}

void EnvControlsComponent::SettingsComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto c = (int) (0.3f * (float) h);
    closeButton->setBounds (w - juce::jmin (c, w), 0, juce::jmin (c, w), juce::jmin (c, h));

    const auto toggleWidth = (int) (0.6f * (float) w), toggleHeight = (int) (0.3f * (float) h);
    legacyToggle->setBounds ((w - toggleWidth) / 2, (h - toggleHeight) / 2, toggleWidth, toggleHeight);
}

namespace
{
std::unique_ptr<ModulatableSliderControl> makeEnvelopeKnob (corvel::PluginProcessor& processor, ModulationMatrix& matrix,
                                                            ExtendedParamWithIDModulatable& parameter,
                                                            const juce::String& caption, const juce::String& tooltip)
{
    auto knob = std::make_unique<ModulatableSliderControl> (processor, matrix, parameter, juce::Slider::RotaryVerticalDrag, caption);
    setUpModuleKnob (knob->getSlider(), tooltip, ModuleKnobText::right);
    return knob;
}
}

EnvControlsComponent::EnvControlsComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix, EnvProcessor& env)
    : ModulationSourceComponent (&env),
      settings (processor)
{
    attackKnob = makeEnvelopeKnob (processor, matrix, *env.attackParam, TRANS ("attack"), TRANS ("Attack"));
    addAndMakeVisible (*attackKnob);
    releaseKnob = makeEnvelopeKnob (processor, matrix, *env.releaseParam, TRANS ("release"), TRANS ("Release"));
    addAndMakeVisible (*releaseKnob);

    gain = std::make_unique<GainSliderComponent> (processor, matrix, *env.gain->gainParam);
    addAndMakeVisible (*gain);

    settingsButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::gear), corvel::IconInset { 1 }, 120);
    settingsButton->onClick = [this] { openSettings(); };
    addAndMakeVisible (*settingsButton);

    settings.addComponentListener (this);
    addChildComponent (settings);
    setOpaque (true);
}

EnvControlsComponent::~EnvControlsComponent()
{
    settings.removeComponentListener (this);

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
}

void EnvControlsComponent::openSettings()
{
    for (auto* child : getChildren())
        child->setEnabled (false);

    settings.setEnabled (true);
    settings.setVisible (true);
}

void EnvControlsComponent::enableAllChildren()
{
    for (auto* child : getChildren())
        child->setEnabled (true);
}

void EnvControlsComponent::componentVisibilityChanged (juce::Component& c)
{
    if ((&c == &settings || &c == watchedParent.getComponent()) && ! c.isVisible())
        enableAllChildren();
}

void EnvControlsComponent::visibilityChanged()
{
    if (! isVisible())
        enableAllChildren();
}

void EnvControlsComponent::parentHierarchyChanged()
{
    if (watchedParent == getParentComponent())
        return;

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);

    watchedParent = getParentComponent();

    if (watchedParent != nullptr)
        watchedParent->addComponentListener (this);
}

void EnvControlsComponent::lookAndFeelChanged()
{
    if (const auto colour = panelColours::find (*this, corvel::colourIds::envelopePanel))
        panelColours::setSliderBackgrounds ({ attackKnob.get(), releaseKnob.get(), gain.get() }, *colour);
}

void EnvControlsComponent::paint (juce::Graphics& g)
{
    panelColours::fillBackground (g, *this, corvel::colourIds::envelopePanel);
}

void EnvControlsComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto a = (int) (0.18f * (float) h);
    settingsButton->setBounds (0, h - juce::jmin (a, h), juce::jmin (a, w), juce::jmin (a, h));
    settings.setBounds ((w - 10 * a) / 2, (h - 3 * a) / 2, 10 * a, 3 * a);

    const auto c = juce::jmin ((int) (0.3f * (float) h), w);
    const auto d = (int) (0.1f * (float) h);
    const auto e = d / 2;
    const auto gainHeight = juce::jmax (juce::jmax (h, 0) - e, 0);
    gain->setBounds (w - c + e, juce::jmin (d, gainHeight), juce::jmax (c - 2 * e, 0), gainHeight - juce::jmin (d, gainHeight));

    auto r = w - c;
    const auto m = juce::jmin (gain->getWidth(), r);
    r -= m;
    const auto k = (int) (0.5f * (float) r);
    attackKnob->setBounds (m, 0, juce::jmin (k, r), juce::jmax (h - e, 0));
    releaseKnob->setBounds (m + juce::jmin (k, r), 0, juce::jmin (k, r - juce::jmin (k, r)), juce::jmax (h - e, 0));
}
}
