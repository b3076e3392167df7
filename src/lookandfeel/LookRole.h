#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    What a component of the product is to the looks, where a look draws or sizes a widget by
    the place it sits in (the header bar's buttons, the fill behind a widget in a bar or a
    modulator panel, the editor's width). The component says which it is, so the looks need
    none of the product's types. How a single control is drawn is its ControlStyle instead.
*/
class LookRole
{
public:
    enum Kind
    {
        editor,
        headerBar,
        footerBar,
        lfoPanel,
        stepSequencerPanel,
        envelopePanel
    };

    virtual ~LookRole() = default;
    virtual Kind getLookRole() const noexcept = 0;

    /** Whether the component itself plays the role. */
    static bool isPlayedBy (const juce::Component&, Kind);

    /** The nearest of the component's parents that plays the role; null when none does. */
    static juce::Component* findParent (const juce::Component&, Kind);
};
}
