#pragma once

#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The framework's icon button: a button whose face is a shape, filled by the look-and-feel in
    the colour of the button's state inside its bounds less a margin. It keeps one shape for
    each look (normal, on, under the mouse); all three start as copies of the given path. Under
    a look that is not a CorvelLookAndFeel it draws nothing at all.

    Message thread only.
*/
class FilledPathButton : public juce::Button
{
public:
    enum ColourIds
    {
        buttonDownColourId = colourIds::iconButtonDown,
        buttonColourId = colourIds::iconButton,
        buttonOverColourId = colourIds::iconButtonOver,
        pathOnColourId = colourIds::iconPathOn,
        pathColourId = colourIds::iconPath,
        pathOverColourId = colourIds::iconPathOver
    };

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawFilledPathButton (juce::Graphics&, FilledPathButton&, bool highlighted, bool down,
                                           juce::BorderSize<int> pathInsets) = 0;
    };

    FilledPathButton (const juce::String& name, const juce::Path& path);

    juce::Path normalPath, onPath, overPath;
    /** Space between the button's drawing area and the shape; all 0 at first. */
    juce::BorderSize<int> pathInsets;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilledPathButton)
};
}
