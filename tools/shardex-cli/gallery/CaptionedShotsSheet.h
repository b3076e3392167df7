#pragma once

#include "gallery/SheetSupport.h"

namespace gallery
{
/** A sheet of snapshots one under the other, each under its caption: the base of the sheets
    that show whole windows at several sizes or states. */
class CaptionedShotsSheet : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

protected:
    /** With a frame, each snapshot gets a thin dim outline, for windows whose edges would
        otherwise vanish into the sheet's background. */
    explicit CaptionedShotsSheet (bool framed);

    void addShot (const juce::String& caption, const juce::Image& snapshot);
    /** A snapshot of the whole component, its size appended to the caption. */
    void addShotOf (const juce::String& caption, juce::Component&);

    /** Notes that the pixel at that point of the last shot must be of that colour: a claim the
        gallery's check reads from the sheet's .tsv (see writeProbes). */
    void addProbe (const juce::String& what, juce::Colour expected, juce::Point<int> inLastShot);

public:
    /** Writes NAME.tsv beside the sheet's picture: one line per probe, its name (without
        blanks), its colour, and its x and y in the picture. */
    bool writeProbes (const juce::File& folder, const juce::String& name) const;

protected:
    /** Sizes the sheet to hold every shot added, at least contentWidth wide inside its margins. */
    void fitToShots (int contentWidth);

private:
    static constexpr int margin = 20, captionHeight = 26;

    const bool framed;
    Fonts fonts;
    juce::StringArray captions;
    juce::Array<juce::Image> images;
    juce::Array<juce::Point<int>> origins;
    juce::StringArray probes;
};
}
