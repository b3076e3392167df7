#pragma once

#include "lookandfeel/CorvelFlatLookAndFeel.h"

/**
    The look of the effect's editor: the framework's flat look in one of the product's two
    themes. A theme is one base colour from which about seventy colour settings derive;
    switching it rewrites them in place, so every component that looks its colours up by id
    follows at its next repaint (the caller repaints).

    A new look starts dark. Message thread only.
*/
class ShardexLookAndFeel : public corvel::CorvelFlatLookAndFeel
{
public:
    ShardexLookAndFeel();
    ~ShardexLookAndFeel() override;

    /** Writes the theme's colour settings into the target (every caller passes this look)
        and remembers the theme: 0 is dark, any other value light. Asking for the theme already
        stored changes nothing, so colours set since (an accent) survive. */
    void applyTheme (juce::LookAndFeel& target, int theme);

    /** The base colour contrasted by 0.95: near white in the dark theme, near black in the light one. */
    juce::Colour getHighContrastColour() const;

    /** 0 dark, any other value light; written only by applyTheme. */
    int currentTheme = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexLookAndFeel)
};
