#pragma once

#include "lookandfeel/PluginWindowsLookAndFeel.h"

namespace corvel
{
/** The look of the about-and-preferences window: the windows look with a two-tone window
    background, flat tabs that sit edge to edge, brighten with the hover fade and share one
    separator line between neighbours, and popup menus highlighted in the look's accent.
    Message thread only. */
class AboutAndPrefsLookAndFeel : public PluginWindowsLookAndFeel
{
public:
    AboutAndPrefsLookAndFeel();
    ~AboutAndPrefsLookAndFeel() override;

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

private:
    /** The tab's text colour before the hover darkening: the bar's or this look's colour for
        the tab's text id, else black or white against the tab's colour. */
    juce::Colour findTabTextColour (juce::TabBarButton&, juce::Colour tabColour, float alphaFactor) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutAndPrefsLookAndFeel)
};
}
