#include "panels/WaveCrusherSettingsComponent.h"
#include "engine/WaveCrusherProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <cmath>
#include <optional>

namespace
{
/** The overlay's close button: it keeps the colour the overlay gives it, whatever colour its
    panel stamps on every child (the main panel paints a module's components in the module's
    colour after each theme change). */
class CloseButton : public corvel::AnimatedFilledPathButton
{
public:
    CloseButton() : AnimatedFilledPathButton ("topRightCloseButton", corvel::loadBuiltInPath (corvel::BuiltInPath::close))
    {
        animator.attachTo (this, 140, true);
        setTriggeredOnMouseDown (true);
    }

    void keepColour (juce::Colour colour)
    {
        kept = colour;
        colourChanged();
    }

    void colourChanged() override
    {
        // Setting it calls this again, which then finds it kept.
        if (kept.has_value() && findColour (corvel::colourIds::iconPathOn) != *kept)
            setColour (corvel::colourIds::iconPathOn, *kept);
    }

private:
    std::optional<juce::Colour> kept;
};
}

WaveCrusherSettingsComponent::WaveCrusherSettingsComponent (juce::AudioProcessorValueTreeState& tree,
                                                            WaveCrusherProcessor& m)
    : module (m)
{
    defaultButton.setName ("saveLatencyOptionAsDefault");
    defaultButton.setButtonText (TRANS ("Save As Default"));
    defaultButton.addListener (this);
    addAndMakeVisible (defaultButton);

    caption.setText (TRANS ("%label%:").replace ("%label%", TRANS ("Report Latency")), juce::dontSendNotification);
    addAndMakeVisible (caption);

    choice.addItem (TRANS ("Always"), 1);
    choice.addItem (TRANS ("Never"), 2);
    choice.addItem (TRANS ("Only when %modulename% is active").replace ("%modulename%", "wavecrush"), 3);
    addAndMakeVisible (choice);
    attachment = std::make_unique<corvel::QzComboBoxAttachment> (tree, WaveCrusherProcessor::latencyOptionId, choice);

    closeButton = std::make_unique<CloseButton>();
    corvel::ControlStyle closeStyle;
    closeStyle.filled = true;
    closeStyle.iconBody = corvel::ControlStyle::IconBody::closeTab;
    closeStyle.iconTurns = 0.25f;
    corvel::ControlStyle::set (*closeButton, closeStyle);
    closeButton->addListener (this);
    addAndMakeVisible (*closeButton);

    setOpaque (true);
}

WaveCrusherSettingsComponent::~WaveCrusherSettingsComponent()
{
    attachment.reset();
    closeButton->removeListener (this);
    defaultButton.removeListener (this);
}

void WaveCrusherSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        setVisible (false);
    else if (button == &defaultButton)
        module.saveDefaultLatencyOption();
}

void WaveCrusherSettingsComponent::applyCloseColour()
{
    if (auto* look = dynamic_cast<ShardexLookAndFeel*> (&getLookAndFeel()))
        static_cast<CloseButton&> (*closeButton).keepColour (look->getHighContrastColour());
}

void WaveCrusherSettingsComponent::colourChanged()
{
    applyCloseColour();
}

void WaveCrusherSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
    g.setColour (closeButton->findColour (corvel::colourIds::iconPathOn));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0),
                            2.0f, 1.0f);
}

void WaveCrusherSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = (int) ((float) h * 0.18f);
    closeButton->setBounds (w - juce::jmin (c, w), 0, juce::jmin (c, w), juce::jmin (c, h));

    const int d = c / 2;
    const int width = juce::jmax (0, w - 2 * d);
    int y = juce::jmin (d, h);
    int left = juce::jmax (0, h - y - c / 4);
    const int e = (int) ((float) left * 0.22222222f);

    auto take = [&] (juce::Component& component, int x, int componentWidth)
    {
        const int height = juce::jmin (e, left);
        component.setBounds (x, y, componentWidth, height);
        y += height;
        left -= height;
    };
    auto skip = [&] (int gap)
    {
        const int step = juce::jmin (gap, left);
        y += step;
        left -= step;
    };

    take (caption, d, width);
    skip (e / 2);
    take (choice, d, width);
    skip (e / 2);
    skip (e / 4);

    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, (float) e * 0.8f);
    const auto textWidth = std::ceil (juce::Font (fontHeight).getStringWidthFloat (defaultButton.getButtonText()));
    const int buttonWidth = juce::jmin (juce::roundToInt (textWidth * 1.2f), width);
    take (defaultButton, d + width - buttonWidth, buttonWidth);
}
