#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A table of presets; the look-and-feel draws its rows and sets up its header. The list box
    is reachable so that the browser's layout can size its rows and header. */
class PresetsTable : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawPresetsTableRowBackground (juce::TableListBoxModel&, juce::Graphics&, int rowNumber, int width,
                                                    int height, bool rowIsSelected) = 0;
        virtual void setupPresetsTableHeader (PresetsTable&, juce::TableHeaderComponent&) = 0;
    };

    juce::TableListBox& getListBox() noexcept { return listBox; }

private:
    juce::TableListBox listBox;
};
}
