/*
 * Lays out the envelope follower's panel and keeps its settings overlay working with the rest of
 * the panel. The constructor adds the attack and release knobs and the gain slider through the
 * base class, plus a gear button that passes the overlay to showOverlay, and the hidden overlay,
 * whose visibility the panel listens to. Whenever the overlay, the panel itself or the watched
 * parent becomes hidden, enableAllChildren re-enables every child. parentHierarchyChanged moves
 * the listener to each new parent. Both resized methods derive every size from the height through
 * EnvLayout's ratios.
 */
#include "modulation_ui/EnvControlsComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "modulation/SourceGain.h"

namespace qz
{
namespace
{
// Size ratios for both resized methods: the overlay measures 10 by 3 gears, and the close button
// and the legacy switch are fractions of the overlay's own size.
struct EnvLayout
{
    static constexpr float settingsButtonPerHeight = 0.18f;  // a: the gear's side, the unit of the overlay
    static constexpr int settingsWidthButtons = 10, settingsHeightButtons = 3;
    static constexpr float knobPerRest = 0.5f;               // k: each knob's share of what the gain column leaves
    static constexpr float closeButtonPerSettingsHeight = 0.3f;
    static constexpr float legacyToggleWidthPerWidth = 0.6f, legacyToggleHeightPerHeight = 0.3f;
};
}

EnvControlsComponent::SettingsComponent::SettingsComponent (ShardexProcessor& processor)
{
    setOpaque (true);

    // The switch is bound to the processor's legacy envelope parameter with empty texts;
    // retranslate sets its button text.
    legacyToggle = std::make_unique<PluginToggleControl> (processor, *processor.getLegacyEnvModeParameter(), juce::String(),
                                                          juce::String(), juce::String());
    addAndMakeVisible (*legacyToggle);

    closeButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::close), corvel::IconInset(), 140);
    corvel::ControlStyle closeStyle;
    closeStyle.filled = true;
    closeStyle.iconBody = corvel::ControlStyle::IconBody::closeTab;
    closeStyle.iconTurns = 0.25f;
    corvel::ControlStyle::set (*closeButton, closeStyle);
    closeButton->setName ("topRightCloseButton");
    // Closing only hides the overlay; the panel's visibility listener then re-enables the other
    // children.
    closeButton->onClick = [this] { setVisible (false); };
    addAndMakeVisible (*closeButton);
}

void EnvControlsComponent::SettingsComponent::paint (juce::Graphics& g)
{
    // Without the panel colour nothing is drawn, neither the fill nor the border.
    if (! getLookAndFeel().isColourSpecified (corvel::colourIds::envelopePanel))
        return;

    g.fillAll (findColour (corvel::colourIds::envelopePanel));
    g.setColour (closeButton->findColour (corvel::colourIds::iconPathOn));
    // The border is inset half a pixel so the one-pixel stroke falls on whole pixels; the widths
    // are clamped at zero for a tiny overlay.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 2.0f, 1.0f);
}

void EnvControlsComponent::SettingsComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // A square close button in the top-right corner, its side 0.3 of the height, clamped to the
    // overlay: h = 60 and w = 200 give side 18 at (182, 0).
    const auto closeSide = (int) (EnvLayout::closeButtonPerSettingsHeight * (float) h);  // c
    closeButton->setBounds (w - juce::jmin (closeSide, w), 0, juce::jmin (closeSide, w), juce::jmin (closeSide, h));

    const auto toggleWidth = (int) (EnvLayout::legacyToggleWidthPerWidth * (float) w);
    const auto toggleHeight = (int) (EnvLayout::legacyToggleHeightPerHeight * (float) h);
    // The switch is centred at 60% of the width by 30% of the height: 200 by 60 gives 120 by 18 at
    // (40, 21).
    legacyToggle->setBounds ((w - toggleWidth) / 2, (h - toggleHeight) / 2, toggleWidth, toggleHeight);
}

EnvControlsComponent::EnvControlsComponent (ShardexProcessor& processor, ModulationMatrix& matrix, EnvProcessor& env)
    : ModulationSourceComponent (processor, matrix, corvel::colourIds::envelopePanel, &env),
      settings (processor)
{
    attackKnob = &addKnob (*env.attackParam, { juce::Slider::RotaryVerticalDrag });
    releaseKnob = &addKnob (*env.releaseParam, { juce::Slider::RotaryVerticalDrag });
    addGainSlider (*env.gain->gainParam);

    settingsButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::gear), corvel::IconInset { 1 }, 120);
    settingsButton->onClick = [this] { showOverlay (settings); };
    addAndMakeVisible (*settingsButton);

    // The listener is added before the overlay joins as a hidden child, so its later hides reach
    // componentVisibilityChanged.
    settings.addComponentListener (this);
    addChildComponent (settings);
    // Sets the texts of the knobs and the switch, which are created without them.
    retranslate();
}

void EnvControlsComponent::retranslate()
{
    attackKnob->setTexts (TRANS ("attack"), TRANS ("Attack"));
    releaseKnob->setTexts (TRANS ("release"), TRANS ("Release"));
    settings.getLegacyToggle().getButton().setButtonText (TRANS ("Legacy Mode"));
}

EnvControlsComponent::~EnvControlsComponent()
{
    // Both listeners are removed; watchedParent is a SafePointer, so a parent already deleted
    // reads as null and is skipped.
    settings.removeComponentListener (this);

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
}

void EnvControlsComponent::enableAllChildren()
{
    for (auto* child : getChildren())
        child->setEnabled (true);
}

void EnvControlsComponent::componentVisibilityChanged (juce::Component& c)
{
    // Only the overlay or the watched parent becoming hidden re-enables the children; other
    // visibility changes are ignored.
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
    // With the parent unchanged, the current registration stays.
    if (watchedParent == getParentComponent())
        return;

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);

    watchedParent = getParentComponent();

    if (watchedParent != nullptr)
        watchedParent->addComponentListener (this);
}

void EnvControlsComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // With h = 100, a = 18: the gear sits at (0, 82), 18 square, and the overlay is 180 by 54,
    // centred at (60, 23) in a panel 300 wide.
    const auto buttonSide = (int) (EnvLayout::settingsButtonPerHeight * (float) h);  // a
    settingsButton->setBounds (0, h - juce::jmin (buttonSide, h), juce::jmin (buttonSide, w), juce::jmin (buttonSide, h));
    const auto settingsWidth = EnvLayout::settingsWidthButtons * buttonSide;
    const auto settingsHeight = EnvLayout::settingsHeightButtons * buttonSide;
    settings.setBounds ((w - settingsWidth) / 2, (h - settingsHeight) / 2, settingsWidth, settingsHeight);

    // The returned column gives the width the gain column takes and the height the knobs may use.
    const auto column = placeGainSlider();
    auto rest = w - column.width;  // r
    // Each step is clamped to what remains, so no knob reaches into the gain column. Example: w =
    // 300 with column and slider 60 wide gives r = 240, m = 60, rest 180 and k = 90; attack sits
    // at x 60 and release at x 150, both 90 wide.
    const auto left = juce::jmin (getGainSlider().getWidth(), rest);  // m
    rest -= left;
    const auto knobWidth = (int) (EnvLayout::knobPerRest * (float) rest);  // k
    attackKnob->setBounds (left, 0, juce::jmin (knobWidth, rest), column.usableHeight);
    releaseKnob->setBounds (left + juce::jmin (knobWidth, rest), 0, juce::jmin (knobWidth, rest - juce::jmin (knobWidth, rest)),
                            column.usableHeight);
}
}
