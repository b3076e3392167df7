/*
 * Holds the look's base colour table: pairs of colour id and colour, covering JUCE widgets and the
 * product's own ids from ColourIds.h. buildTable returns them in the order a look sets them, and
 * getDefaultColourTable builds that list once and then hands out the same copy on every call. Many
 * ids share the few shades named at the top, so changing a shade there recolours every id that
 * uses it. Flat looks apply their own table over this one afterwards.
 */
#include "lookandfeel/DefaultColourTable.h"
#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
// Named, not anonymous: the colour tables are compiled in one batch, and their shades share names.
namespace defaultTable
{
    // JUCE's named colours and the shades derived from them; the values are what binds.
    const juce::Colour grey (0xff808080), lightGrey (0xffd3d3d3), darkGrey (0xff555555), white (0xffffffff),
        black (0xff000000), orange (0xffffa500), lightBlue (0xffadd8e6), transparentBlack (0x00000000),
        transparentWhite (0x00ffffff);
    // Shades with no JUCE name that several ids share. Changing one here changes all of those ids
    // together.
    const juce::Colour amber (0xffa56b2a), periwinkle (0xff9babda), nearBlack (0xff111111);
    const juce::Colour dimText (0xff9c9c9c);  // lightgrey darker 0.65, then brighter 0.3

    // The vector's order is the order in which the colours are applied. If an id appeared twice,
    // its later pair would win, as it does in the flat table.
    static std::vector<std::pair<int, juce::Colour>> buildTable()
    {
        using namespace colourIds;

        // JUCE ids come first, then the product's ids, which the using-directive brings in from
        // colourIds. Ids the table leaves out keep whatever colour the look would otherwise have.
        return {
            { juce::TextButton::buttonColourId, grey },
            { juce::TextButton::buttonOnColourId, grey },
            { juce::TextButton::textColourOffId, dimText },
            { juce::TextButton::textColourOnId, amber },
            { juce::TextEditor::focusedOutlineColourId, periwinkle },
            { juce::Label::backgroundWhenEditingColourId, transparentBlack },
            { juce::DirectoryContentsDisplayComponent::highlightColourId, periwinkle },
            { juce::DirectoryContentsDisplayComponent::textColourId, black },
            { juce::PopupMenu::highlightedTextColourId, amber },
            { juce::BubbleComponent::backgroundColourId, black },
            { juce::BubbleComponent::outlineColourId, grey },
            { juce::Slider::rotarySliderFillColourId, amber },
            { juce::Slider::textBoxTextColourId, juce::Colour (0xff949494) },  // lightgrey darker 0.65, brighter 0.2
            { juce::Slider::textBoxBackgroundColourId, transparentBlack },
            { juce::Slider::textBoxHighlightColourId, periwinkle },
            { juce::Slider::textBoxOutlineColourId, transparentBlack },
            { juce::AlertWindow::backgroundColourId, lightGrey },
            { juce::AlertWindow::textColourId, black },
            { juce::ProgressBar::backgroundColourId, juce::Colour (0xffdfdfdf) },  // lightgrey brighter 0.4
            { juce::ProgressBar::foregroundColourId, darkGrey },
            { juce::TooltipWindow::backgroundColourId, black },
            { juce::TooltipWindow::textColourId, lightGrey },
            { juce::TooltipWindow::outlineColourId, grey },
            { juce::DrawableButton::backgroundColourId, transparentBlack },
            { juce::DrawableButton::backgroundOnColourId, transparentBlack },
            { juce::ResizableWindow::backgroundColourId, lightGrey },
            { juce::TabbedComponent::backgroundColourId, transparentBlack },
            { juce::TabbedButtonBar::tabOutlineColourId, darkGrey },
            { juce::TabbedButtonBar::tabTextColourId, black },
            { juce::TabbedButtonBar::frontTextColourId, black },
            { iconButtonDown, darkGrey },
            { iconButton, darkGrey },
            { iconButtonOver, darkGrey },
            { iconPathOn, orange },
            { iconPath, lightGrey },
            { iconPathOver, lightBlue },
            { dropDownButtonBackground, grey },
            { dropDownButtonText, dimText },
            { accent, white },
            { popupSectionHeaderBand, darkGrey },
            { barBackground, black },
            { barSeparator, juce::Colour (0xff333333) },    // black contrasting 0.2
            { headerLogo, juce::Colour (0xff8b8b8b) },      // grey brighter 0.1
            { barIcon, grey },
            { iconOver, juce::Colour (0xffa4a4a4) },        // grey brighter 0.4
            { iconDown, amber },
            { presetArrow, grey },
            { barButtonText, juce::Colour (0xff969696) },   // lightgrey darker 0.4
            { footerToggleOnText, amber },
            { tooltipLineBackground, transparentBlack },
            { tooltipLineBoldText, lightGrey },
            { tooltipLineText, lightGrey },
            { tooltipLineDefaultText, lightGrey },
            { windowBackground, lightGrey },
            { releaseNotesBackground, lightGrey },
            { displayTextBackground, juce::Colour (0xffcacaca) },  // lightgrey darker 0.04
            { displayText, black },
            { confirmDialogBackground, lightGrey },
            { confirmDialogText, black },
            { buttonsListBoxBackground, transparentBlack },
            { savePresetBackground, transparentWhite },
            { savePresetLabelText, black },
            { presetInfoBackground, lightGrey },
            { presetInfoLabel, darkGrey },
            { presetInfoValue, black },
            { browserFactoryTab, lightGrey },
            { browserUserTab, lightGrey },
            { browserRecentTab, lightGrey },
            { presetsTableBackground, lightGrey },
            { presetsTableSelectedRow, periwinkle },
            { presetsTableOddRow, juce::Colour (0xffd5d5d5) },   // whitesmoke darker 0.15
            { presetsTableEvenRow, juce::Colour (0xffdedede) },  // whitesmoke darker 0.1
            { presetsTableOddText, black },
            { presetsTableEvenText, black },
            { presetsTableNameOver, juce::Colour (0xffb7c3e4) },
            { presetsTableNameOverOddText, black },
            { presetsTableNameOverEvenText, black },
            { dragSlotBackground, nearBlack },
            { dragSlotCell, juce::Colour (0xff707070) },         // 0xff111111 contrasting 0.4
            { dragSlotCellOutline, juce::Colour (0xff414141) },  // 0xff111111 contrasting 0.2
            { draggableBackground, nearBlack },
            { draggableOutline, nearBlack },
            { draggableOutlineOver, juce::Colour (0xff4d4d4d) }, // 0xff111111 contrasting 0.25
            { draggableHandle, nearBlack },
            { draggableHandleOver, juce::Colour (0xff4d4d4d) },
        };
    }
}

// Returns a reference to a function-local static, so the table is built on the first call and
// lives until the program exits. Callers may keep the reference, but they cannot change the table.
const std::vector<std::pair<int, juce::Colour>>& getDefaultColourTable()
{
    // C++11 guarantees that this initialisation runs exactly once, even if several threads make
    // the first call at the same moment.
    static const auto table = defaultTable::buildTable();
    return table;
}
}
