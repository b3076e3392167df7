/*
 * Lays out captioned snapshots in one column, each caption above its image at the left margin.
 * addShot records each snapshot with the corner it will be drawn at, fitToShots sizes the
 * component to hold them all, and paint walks the same layout again. Probes, placed relative to
 * the latest shot, collect lines that writeProbes saves.
 */
#include "gallery/CaptionedShotsSheet.h"

namespace gallery
{
CaptionedShotsSheet::CaptionedShotsSheet (bool hasFrames) : framed (hasFrames)
{
}

void CaptionedShotsSheet::addShotOf (const juce::String& caption, juce::Component& c)
{
    addShot (caption + ": " + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()),
             c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f));
}

void CaptionedShotsSheet::addShot (const juce::String& caption, const juce::Image& snapshot)
{
    // The first shot starts at the margin and each later one a margin below the image before it.
    // The stored origin is the image's corner, below its caption.
    const int top = origins.isEmpty() ? margin : origins.getLast().y + images.getLast().getHeight() + margin;
    origins.add ({ margin, top + captionHeight });
    captions.add (caption);
    images.add (snapshot);
}

void CaptionedShotsSheet::addProbe (const juce::String& what, juce::Colour expected, juce::Point<int> inLastShot)
{
    jassert (! origins.isEmpty());
    // The point is taken inside the latest shot, so a shot must already exist. Adding that shot's
    // origin turns it into sheet coordinates.
    probes.add (probeLine (what, expected, origins.getLast() + inLastShot));
}

bool CaptionedShotsSheet::writeProbes (const juce::File& folder, const juce::String& name) const
{
    return folder.getChildFile (name + ".tsv").replaceWithText (probes.joinIntoString ("\n") + "\n");
}

void CaptionedShotsSheet::fitToShots (int contentWidth)
{
    // The same sum paint walks: a margin, then a caption, an image and a margin for each shot.
    int height = margin;

    for (auto& image : images)
        height += captionHeight + image.getHeight() + margin;

    setSize (contentWidth + 2 * margin, height);
}

void CaptionedShotsSheet::paint (juce::Graphics& g)
{
    g.fillAll (sheetBackground);
    int y = margin;

    for (int i = 0; i < images.size(); ++i)
    {
        g.setColour (sheetText);
        g.setFont (fonts->regular.withHeight (15.0f));
        g.drawText (captions[i], margin, y, getWidth() - 2 * margin, captionHeight, juce::Justification::centredLeft);
        y += captionHeight;

        const auto& image = images.getReference (i);

        if (framed)
        {
            g.setColour (sheetDimText);
            g.drawRect (juce::Rectangle<int> (margin, y, image.getWidth(), image.getHeight()).expanded (1));
        }

        g.drawImageAt (image, margin, y);
        y += image.getHeight() + margin;
    }
}
}
