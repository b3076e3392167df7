#pragma once

#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
class ModulationMatrix;

/**
    The row after the last connection row: a click on its button (the left 60 % of the row)
    appends an empty connection, with depth 1 and balance 0 but no source or destination yet,
    as one undo step; the list then shows a row for it. Dropping a modulator on a control fills
    such a connection rather than adding another.

    Message thread only.
*/
class ModConnectionCreationComp : public juce::Component,
                                  public juce::SettableTooltipClient,
                                  public corvel::Retranslatable
{
public:
    explicit ModConnectionCreationComp (ModulationMatrix&);

    void retranslate() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Whether the button is drawn highlighted now. */
    bool isButtonHighlighted() const;

private:
    ModulationMatrix& matrix;
    juce::Path plusIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModConnectionCreationComp)
};
}
