#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What the effect panels' waveform pictures share: an outline path filled in grey, scaled to
    fit the display with its proportions kept and centred, at 40 % alpha while the display or
    one of its parents is disabled. Takes no mouse clicks. Message thread only.
*/
class WaveformDisplayBase : public juce::Component
{
public:
    WaveformDisplayBase();
    ~WaveformDisplayBase() override;

    const juce::Path& getOutline() const noexcept { return outline; }
    juce::Colour getFill() const noexcept { return fill; }

    void enablementChanged() override;
    void paint (juce::Graphics&) override;

protected:
    /** Where a subclass makes its picture (createWaveformOutlinePath); call pictureChanged
        after. */
    juce::Path outline;
    void pictureChanged();

private:
    void updateFill();

    juce::Colour fill { juce::Colours::grey };

    JUCE_DECLARE_NON_COPYABLE (WaveformDisplayBase)
};
