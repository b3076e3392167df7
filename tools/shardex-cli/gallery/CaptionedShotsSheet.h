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

    /** Sizes the sheet to hold every shot added, at least contentWidth wide inside its margins. */
    void fitToShots (int contentWidth);

private:
    static constexpr int margin = 20, captionHeight = 26;

    const bool framed;
    Fonts fonts;
    juce::StringArray captions;
    juce::Array<juce::Image> images;
};
}
