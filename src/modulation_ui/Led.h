#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qz
{
/**
    A round LED of up to eight pie segments over a disc: segment i (from 1) is the i-th slice
    counted anticlockwise from 12 o'clock, so with two segments 1 is the left half and 2 the
    right half. The owner sets the colours: the background around the disc, the disc
    (colour 0) and each segment; a change repaints, the same colour does nothing. A disabled
    LED (itself or a parent) shows its segments at half opacity. Message thread only.
*/
class Led : public juce::Component,
            public juce::SettableTooltipClient
{
public:
    static constexpr int maxSegments = 8;

    /** numSegments from 1 to maxSegments. */
    explicit Led (int numSegments);

    void setBackgroundColour (juce::Colour);
    /** index 0 is the disc, 1 to numSegments the segments. */
    void setSegmentColour (int index, juce::Colour);
    /** The same without the repaint, for an owner that repaints the LED once for all its
        segments and paints it with others; true when the colour changed. */
    bool changeSegmentColour (int index, juce::Colour);

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getSegmentColour (int index) const noexcept { return colours[(size_t) juce::jlimit (0, maxSegments, index)]; }
    int getNumSegments() const noexcept { return numSegments; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void enablementChanged() override { repaint(); }

private:
    const int numSegments;
    juce::Path disc;
    std::array<juce::Path, maxSegments + 1> segments;  // entry i is segment i, from 1
    juce::Colour backgroundColour { juce::Colours::black };
    std::array<juce::Colour, maxSegments + 1> colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Led)
};
}
