/*
 * Builds a titled frame: a title label at the top left with a three-bar icon over it, a minimize
 * button at the top right that hides the whole frame, and an owned content component in the space
 * below. The frame hears its title label's mouse events. Once the owner sets the title callbacks,
 * it slides the icon one icon-height left on enter and back to its rest bounds on exit. resized
 * computes those rest bounds and cancels any slide still running. Under the flat look, every part
 * is coloured from the frame colour and its black-or-white contrast.
 */
#include "modulation_ui/FramedComponent.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"

namespace qz
{
FramedComponent::FramedComponent (juce::Component* contentToOwn, const juce::String& title)
    : content (contentToOwn)
{
    setName (title);

    if (content != nullptr)
        addAndMakeVisible (*content);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::left);
    corvel::ControlStyle titleStyle;
    titleStyle.cornerSize = 3.0f;
    titleStyle.roundedCorners.topLeft = titleStyle.roundedCorners.bottomRight = true;
    corvel::ControlStyle::set (titleLabel, titleStyle);
    // Listening with nested events lets this frame's own mouseEnter and mouseExit hear the label;
    // they filter on eventComponent, and the destructor removes the listener again.
    titleLabel.addMouseListener (this, true);
    addAndMakeVisible (titleLabel);

    minimizeButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::minus),
                                                           corvel::IconInset(), 90);
    corvel::ControlStyle minimizeStyle;
    minimizeStyle.filled = true;
    minimizeStyle.iconBody = corvel::ControlStyle::IconBody::closeTab;
    minimizeStyle.iconMotion = corvel::ControlStyle::IconMotion::swellOnHover;
    corvel::ControlStyle::set (*minimizeButton, minimizeStyle);
    minimizeButton->setName ("topRightCloseButton");
    // Only hides the frame: the frame and its content stay alive, so the owner can show them
    // again.
    minimizeButton->onClick = [this] { setVisible (false); };
    addAndMakeVisible (*minimizeButton);

    // Decoration only: the title under it takes the mouse.
    tabsIcon = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::threeBars),
                                                     corvel::IconInset(), 140);
    tabsIcon->setName ("topRightCloseButton");
    tabsIcon->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*tabsIcon);
    FramedComponent::retranslate();
}

void FramedComponent::retranslate()
{
    minimizeButton->setTooltip (TRANS ("Minimize"));
}

FramedComponent::~FramedComponent()
{
    // Stops a slide still in flight before the icon is destroyed, so the desktop animator is left
    // holding no pointer to it.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (tabsIcon.get(), false);
    titleLabel.removeMouseListener (this);
}

juce::Colour FramedComponent::contrastingBlackOrWhite (juce::Colour c)
{
    // Example: a grey of perceived brightness 0.5 gets black, and anything darker gets white.
    return c.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

void FramedComponent::slideTabsIcon (juce::Rectangle<int> to)
{
    // Moves the icon at full alpha over tabsIconSlideMs, starting from rest and ending at full
    // speed. A new call retargets a slide that is still running.
    juce::Desktop::getInstance().getAnimator().animateComponent (tabsIcon.get(), to, 1.0f, tabsIconSlideMs, false, 0.0, 1.0);
}

void FramedComponent::mouseEnter (const juce::MouseEvent& e)
{
    // No slide while the frame is disabled or while no callback is set; events from children other
    // than the title are ignored.
    if (! isEnabled() || e.eventComponent != &titleLabel || ! onTitleMouseEnter)
        return;

    const auto& rest = tabsIconRestBounds;
    // The icon moves left by its own height: rest bounds (10, 0, 60, 60) slide to (-50, 0, 60,
    // 60).
    slideTabsIcon ({ rest.getX() - rest.getHeight(), rest.getY(), rest.getWidth(), rest.getHeight() });
    onTitleMouseEnter();
}

void FramedComponent::mouseExit (const juce::MouseEvent& e)
{
    // Unlike mouseEnter, this does not check enablement, so an icon that has slid out still
    // returns when the mouse leaves.
    if (e.eventComponent != &titleLabel || ! onTitleMouseExit)
        return;

    slideTabsIcon (tabsIconRestBounds);
    onTitleMouseExit();
}

void FramedComponent::lookAndFeelChanged()
{
    // Under other looks, these parts keep the colours they already have.
    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    const auto frame = findColour (corvel::colourIds::modulatorFrame);
    const auto contrast = contrastingBlackOrWhite (frame);

    // The title shows the frame colour as text on the contrast colour, the reverse of the frame
    // itself.
    titleLabel.setColour (juce::Label::backgroundColourId, contrast);
    titleLabel.setColour (juce::Label::textColourId, frame);
    tabsIcon->setColour (corvel::colourIds::iconPath, frame);
    tabsIcon->setColour (corvel::colourIds::iconPathOver, contrast);
    minimizeButton->setColour (corvel::colourIds::iconPath, contrast);
    minimizeButton->setColour (corvel::colourIds::iconPathOver, contrast);
}

void FramedComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::modulatorFrame));
    // Every paint notifies listeners, so a picture of the frame can redraw after it.
    sendChangeMessage();
}

void FramedComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Example: a height of 400 gives d = 60, the height of the title strip and the side of the
    // minimize button.
    const auto d = juce::roundToInt (0.15f * (float) h);

    // A square of side d in the top-right corner, narrowed to the frame's width when the frame is
    // narrower than d.
    minimizeButton->setBounds (w - juce::jmin (d, w), 0, juce::jmin (d, w), juce::jmax (d, 0));

    // The title is about 3.1 strip heights wide (186 for d = 60) but never reaches under the
    // minimize button.
    titleLabel.setBounds (0, 0, juce::jmin (w - juce::jmin (d, w), juce::roundToInt (3.1f * (float) d)), juce::jmax (d, 0));
    // A left border of three quarters of the title's height leaves room for the icon: 45 pixels
    // for a 60-high title.
    titleLabel.setBorderSize ({ 0, juce::roundToInt (0.75f * (float) titleLabel.getHeight()), 0, 0 });

    const auto label = titleLabel.getBounds();
    // The icon rests a sixth of d in from the title's left edge and is at most d wide: (10, 0, 60,
    // 60) for d = 60.
    tabsIconRestBounds = { label.getX() + d / 6, label.getY(), juce::jmin (label.getWidth(), d), label.getHeight() };
    // Without this, a slide still in flight would carry the icon to bounds computed for the old
    // size.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (tabsIcon.get(), false);
    tabsIcon->setBounds (tabsIconRestBounds);

    if (content != nullptr)
        content->setBounds (0, juce::jmin (d, h), w, h - juce::jmin (d, h));
}
}
