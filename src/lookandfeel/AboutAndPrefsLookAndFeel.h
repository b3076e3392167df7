#pragma once

#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"

namespace corvel
{
/** The look of the about-and-preferences window: the windows look, with popup menus
    highlighted in the look's accent colour. Message thread only. */
class AboutAndPrefsLookAndFeel : public PluginWindowsLookAndFeel
{
public:
    AboutAndPrefsLookAndFeel()
    {
        setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (colourIds::accent));
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutAndPrefsLookAndFeel)
};
}
