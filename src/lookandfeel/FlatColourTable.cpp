/*
 * Holds the flat looks' colour table: pairs that a flat look applies after the default table, so
 * any id it repeats takes the flat colour. The pairs are set in order, so a later pair for an id
 * overrides an earlier one, as with the two accent entries. getFlatColourTable builds the list
 * once and returns the same vector on every call.
 */
#include "lookandfeel/FlatColourTable.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
// Named, not anonymous: the colour tables are compiled in one batch, and their shades share names.
namespace flatTable
{
    // Shades shared by several ids in this table. Their values are separate from the default
    // table's shades of the same names.
    const juce::Colour lightGrey (0xffd3d3d3), grey (0xff808080), darkGrey (0xff555555), black (0xff000000),
        red (0xffff0000), transparentBlack (0x00000000), gold (0xffaa8800);

    // The vector's order is the order of application, and it matters wherever an id appears more
    // than once.
    static std::vector<std::pair<int, juce::Colour>> buildTable()
    {
        using namespace colourIds;

        return {
            { juce::Label::textColourId, lightGrey },
            { juce::CaretComponent::caretColourId, lightGrey },
            // Text buttons show nothing until the mouse is over them.
            { juce::TextButton::buttonColourId, transparentBlack },
            { juce::TextButton::buttonOnColourId, transparentBlack },
            { juce::TextButton::textColourOffId, grey },
            { juce::TextButton::textColourOnId, gold },
            { juce::ToggleButton::textColourId, black },
            { dropDownButtonBackground, transparentBlack },
            { dropDownButtonText, grey },
            { FilledPathButton::buttonDownColourId, transparentBlack },
            { FilledPathButton::buttonColourId, transparentBlack },
            { FilledPathButton::buttonOverColourId, transparentBlack },
            { FilledPathButton::pathOnColourId, gold },
            { FilledPathButton::pathColourId, darkGrey },
            { FilledPathButton::pathOverColourId, juce::Colour (0xff646464) },  // darkgrey brighter 0.1
            { baseColour, juce::Colour (0xff333333) },
            { trackColour, juce::Colour (0xff1a1a1a) },
            { tickBoxCentre, juce::Colour (0xff121212) },
            { accent, juce::Colour (0xff3c8cfa) },
            { accent, juce::Colour (0xff94b3d4) },  // the accent that stays
            { frozenAccent, juce::Colour (0xff0088ee) },
            { iconDown, red },
            { juce::PopupMenu::highlightedTextColourId, red },
            { tooltipLineText, grey },
            { tooltipLineDefaultText, juce::Colour (0xff8b0000) },  // darkred
            { juce::PopupMenu::backgroundColourId, juce::Colour (0xff191919) },
        };
    }
}

// Returns a reference to a function-local static, built on the first call and kept until the
// program exits.
const std::vector<std::pair<int, juce::Colour>>& getFlatColourTable()
{
    static const auto table = flatTable::buildTable();
    return table;
}
}
