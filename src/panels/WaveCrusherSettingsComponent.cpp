/*
 * Builds and lays out the wave-crusher's latency overlay: a caption, a choice bound to the latency
 * option through an attachment, a button that saves that choice as the module's default, and a
 * close button that hides the overlay. Every size in resized follows from the overlay's height.
 * The close button keeps the look's high-contrast colour against colours stamped on it, and the
 * frame is drawn in that same colour.
 */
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
struct WaveCrusherSettingsLayout
{
    static constexpr float closeButtonPerHeight = 0.18f;   // c
    static constexpr float rowPerHeightLeft = 0.22222222f; // e: a row's height, of what is left under the top margin
    static constexpr float buttonFontPerRow = 0.8f;
    static constexpr float buttonWidthPerText = 1.2f;
};

/** The overlay's close button: it keeps the colour the overlay gives it, whatever colour its
    panel stamps on every child (the main panel paints a module's components in the module's
    colour after each theme change). */
class CloseButton : public corvel::AnimatedFilledPathButton
{
public:
    CloseButton() : AnimatedFilledPathButton ("topRightCloseButton", corvel::loadBuiltInPath (corvel::BuiltInPath::close))
    {
        // Fires on mouse down, and its animator runs for 140 ms with children included.
        animator.attachTo (this, 140, true);
        setTriggeredOnMouseDown (true);
    }

    // Records the colour and applies it at once; from then on colourChanged puts it back whenever
    // another colour is set.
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
    defaultButton.addListener (this);
    addAndMakeVisible (defaultButton);
    addAndMakeVisible (caption);
    // Run before the attachment is made, so the choice already holds its three items when the
    // attachment is created.
    retranslate();
    addAndMakeVisible (choice);
    attachment = std::make_unique<corvel::QzComboBoxAttachment> (tree, *module.getParameters().latencyOption.parameter, choice);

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
    // Closing only hides the overlay; the panel, listening for that visibility change, applies its
    // enable rule again.
    if (button == closeButton.get())
        setVisible (false);
    else if (button == &defaultButton)
        module.saveDefaultLatencyOption();
}

void WaveCrusherSettingsComponent::applyCloseColour()
{
    // With any other look the close colour is left as it is; the cast below holds because
    // closeButton is always made as a CloseButton.
    if (auto* look = dynamic_cast<ShardexLookAndFeel*> (&getLookAndFeel()))
        static_cast<CloseButton&> (*closeButton).keepColour (look->getHighContrastColour());
}

void WaveCrusherSettingsComponent::colourChanged()
{
    applyCloseColour();
}

void WaveCrusherSettingsComponent::retranslate()
{
    const auto buttonText = defaultButton.getButtonText();
    defaultButton.setButtonText (TRANS ("Save As Default"));

    // Only a changed text asks for a new layout, since resized measures the button's width from
    // its text.
    if (defaultButton.getButtonText() != buttonText)
        relayout.textsChanged();

    caption.setText (TRANS ("%label%:").replace ("%label%", TRANS ("Report Latency")), juce::dontSendNotification);
    choice.setItemTexts ({ TRANS ("Always"), TRANS ("Never"),
                           TRANS ("Only when %modulename% is active").replace ("%modulename%", "wavecrush") });
}

void WaveCrusherSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
    g.setColour (closeButton->findColour (corvel::colourIds::iconPathOn));
    // The half-pixel offset and the size less one keep the one-pixel line inside the bounds; jmax
    // keeps the size from going negative on an empty overlay.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0),
                            2.0f, 1.0f);
}

void WaveCrusherSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int closeSide = (int) ((float) h * WaveCrusherSettingsLayout::closeButtonPerHeight);
    closeButton->setBounds (w - juce::jmin (closeSide, w), 0, juce::jmin (closeSide, w), juce::jmin (closeSide, h));

    const int margin = closeSide / 2;  // d
    const int width = juce::jmax (0, w - 2 * margin);
    int y = juce::jmin (margin, h);
    int left = juce::jmax (0, h - y - closeSide / 4);
    // Example: h = 200 gives closeSide 36, margin 18, left 200 - 18 - 9 = 173 and rowHeight 38;
    // the caption takes y 18 to 56, the choice 75 to 113, and after gaps of 19 and 9 the button
    // starts at y 141 with 50 left.
    const int rowHeight = (int) ((float) left * WaveCrusherSettingsLayout::rowPerHeightLeft);

    auto take = [&] (juce::Component& component, int x, int componentWidth)
    {
        // A row gets its full height only while that much is left, so the rows never run below the
        // overlay; a late row may end up zero high.
        const int height = juce::jmin (rowHeight, left);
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

    take (caption, margin, width);
    skip (rowHeight / 2);
    take (choice, margin, width);
    skip (rowHeight / 2);
    skip (rowHeight / 4);

    // Clamped because a zero row height would give a font of zero height.
    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, (float) rowHeight * WaveCrusherSettingsLayout::buttonFontPerRow);
    const auto textWidth = std::ceil (juce::Font (fontHeight).getStringWidthFloat (defaultButton.getButtonText()));
    // The button is 1.2 times as wide as its text, at most the row's width, and sits flush with
    // the right margin.
    const int buttonWidth = juce::jmin (juce::roundToInt (textWidth * WaveCrusherSettingsLayout::buttonWidthPerText), width);
    take (defaultButton, margin + width - buttonWidth, buttonWidth);
}
