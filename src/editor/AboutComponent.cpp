/*
 * Builds and lays out the about box: four labels on a plain background, all sized from the
 * component's height. Only the link label takes clicks, and the box listens to it, so mouseDown
 * hears a link click with the link as its event component and any other click on the box itself.
 * Colours are set in colourChanged, which the constructor calls once. The link's width follows the
 * look's label font, so a new look lays the box out again.
 */
#include "editor/AboutComponent.h"
#include "controls/PlatformUi.h"
#include "core/PluginProcessor.h"

#include <cmath>

namespace qz::Shardex
{
namespace
{
const juce::Colour titleRed { 0xffff3636 };
}

juce::URL AboutComponent::getMakerSite()
{
    return juce::URL (JucePlugin_ManufacturerWebsite);
}

AboutComponent::AboutComponent (corvel::PluginProcessor& p)
    : processor (p),
      nameLabel ({}, JucePlugin_Name),
      versionLabel ({}, processor.getVersionText()),
      noticeLabel ({}, juce::String::fromUTF8 ("\xc2\xa9 ") + JucePlugin_Manufacturer),
      linkLabel ({}, getMakerSite().toString (false))
{
    // Every label is centred and lets clicks through to the box; the notice and the link are then
    // set apart below.
    for (auto* label : { &nameLabel, &versionLabel, &noticeLabel, &linkLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    noticeLabel.setJustificationType (juce::Justification::bottomRight);
    linkLabel.setInterceptsMouseClicks (true, false);
    linkLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    colourChanged();
    linkLabel.addMouseListener (this, false);
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener (this);
}

// A click on the link label arrives here through the listener the constructor adds to it.
void AboutComponent::mouseDown (const juce::MouseEvent& e)
{
    // A browser that does not start changes nothing: the box hides all the same.
    if (e.eventComponent == &linkLabel)
        corvel::platform::openUrl (getMakerSite());

    setVisible (false);
}

void AboutComponent::lookAndFeelChanged()
{
    // The link's width is measured in resized with the look's label font, so it must be measured
    // again.
    resized();
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutComponent::colourChanged()
{
    nameLabel.setColour (juce::Label::textColourId, titleRed);
    linkLabel.setColour (juce::Label::textColourId, titleRed);

    for (auto* label : { &versionLabel, &noticeLabel })
        label->setColour (juce::Label::textColourId, backgroundColour.contrasting (0.75f));

    repaint();
}

void AboutComponent::resized()
{
    // For a height of 500: margin 15, h0 470, u 47, v 37; notice 23 high at the bottom, name at y
    // 94 and 141 high, version at 220 (raised by u / 3 = 15), link at 272. Each height is capped
    // by what is left of h0, so a very small box gets empty labels, never negative ones.
    const int width = getWidth(), height = getHeight();
    const int margin = (int) (0.03f * (float) height);
    const int x0 = margin, y0 = margin;
    const int w = juce::jmax (width - 2 * margin, 0), h0 = juce::jmax (height - 2 * margin, 0);
    int rest = h0;

    const int u = (int) (0.1f * (float) h0), v = (int) (0.08f * (float) h0);

    const int noticeHeight = juce::jmin ((int) (0.05f * (float) h0), rest);
    noticeLabel.setBounds (x0, y0 + h0 - noticeHeight, w, noticeHeight);
    rest -= noticeHeight;

    const int topGap = juce::jmin ((int) (1.7f * (float) u), rest);
    rest -= topGap;

    const int nameHeight = juce::jmin (3 * u, rest);
    nameLabel.setBounds (x0, y0 + topGap, w, nameHeight);
    rest -= nameHeight;

    // The version line overlaps the name's bottom a little.
    const int versionY = y0 + topGap + nameHeight - u / 3;
    const int versionHeight = juce::jmin (v, rest);
    versionLabel.setBounds (x0, versionY, w, versionHeight);
    rest -= versionHeight;

    const int gap = juce::jmin (u / 3, rest);
    rest -= gap;

    const int linkY = versionY + versionHeight + gap;
    const int linkHeight = juce::jmin (v, rest);
    linkLabel.setBounds (x0, linkY, w, linkHeight);

    // Narrowed to its text, so that only the text takes the click.
    const auto font = getLookAndFeel().getLabelFont (linkLabel);
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (linkLabel.getText()));
    // A fifth wider than its text, never wider than the box, then centred in it.
    const int linkWidth = juce::jmin (w, juce::roundToInt (1.2f * (float) textWidth));
    linkLabel.setBounds (x0 + (w - linkWidth) / 2, linkY, linkWidth, linkHeight);
}
}
