/*
 * Builds one table of (colour id, colour) pairs for each of two themes. Nearly every colour comes
 * from a single base colour through JUCE's contrasting, which lays white over a dark colour and
 * black over a light one at the given alpha. getShardexThemeBaseColour picks the base from the
 * theme number, buildTable derives the rest from it, and getShardexThemeColours returns a
 * reference to one of two tables built once in static storage.
 */
#include "lookandfeel/ShardexThemeColours.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The flag becomes theme 0 or 1 for the base lookup, so both tables share one derivation and
// differ only in their base and in the few entries that test dark directly.
std::vector<std::pair<int, juce::Colour>> buildTable (bool dark)
{
    using namespace corvel::colourIds;
    const auto base = getShardexThemeBaseColour (dark ? 0 : 1);
    // c(0) is the base itself and c(0.95) is close to the opposite extreme, so in both themes a
    // larger amount gives stronger contrast against the background.
    auto c = [base] (float amount) { return base.contrasting (amount); };
    // The second contrasting starts from the already shifted colour and pushes the same way, so
    // the panel tone sits a little further from the base than c(0.05).
    const auto panelTone = c (0.05f).contrasting (0.02f);  // the modulation panels' tone
    // Fully transparent, for components that should paint no fill of their own.
    const juce::Colour none (0x00000000);

    // With amount 0 on the light theme, the popup background equals the base there. The text
    // editor's highlighted text is c(0.95) contrasted at 1.0, which gives the opaque extreme
    // opposite that highlight. The raw numeric ids belong to the controls named in the grouped
    // comments, and their last group shows the drag handle with no fill and its icon contrasted
    // strongly against the panel tone.
    return {
        { baseColour, base },
        { trackColour, c (0.2f) },
        { tickBoxCentre, c (0.2f) },
        { accent, c (0.95f) },
        // Pale cyan on the dark theme; on the light one a deep cyan, which keeps 3:1 against
        // the base, the panels' tones and the grey of the tracks and bars it fills.
        { frozenAccent, juce::Colour (dark ? 0xffa2e9ff : 0xff00668a) },
        { panelBackground, base },
        { draggableBackground, base },
        { draggableHandle, base },
        { draggableHandleOver, c (0.1f) },
        { draggableOutline, base },
        { draggableOutlineOver, c (0.2f) },
        { dragSlotBackground, base },
        { dragSlotCell, c (0.05f) },
        { juce::PopupMenu::backgroundColourId, c (dark ? 0.1f : 0.0f) },
        { juce::PopupMenu::highlightedBackgroundColourId, c (0.9f) },
        { juce::PopupMenu::headerTextColourId, base },
        { juce::PopupMenu::textColourId, c (0.9f) },
        { juce::PopupMenu::highlightedTextColourId, base },
        { popupSectionHeaderBand, c (0.8f) },
        { juce::ComboBox::backgroundColourId, c (0.05f) },
        { juce::ComboBox::arrowColourId, c (0.95f) },
        { juce::ComboBox::textColourId, c (0.95f) },
        { juce::ComboBox::outlineColourId, c (0.8f) },
        { juce::Label::textColourId, c (0.95f) },
        { juce::Label::backgroundColourId, none },
        { juce::Label::backgroundWhenEditingColourId, none },
        { juce::Label::textWhenEditingColourId, c (0.95f) },
        { juce::TextEditor::highlightColourId, c (0.95f) },
        { juce::TextEditor::highlightedTextColourId, c (0.95f).contrasting (1.0f) },
        { juce::Slider::backgroundColourId, base },
        { juce::Slider::textBoxTextColourId, c (0.85f) },
        { juce::Slider::textBoxHighlightColourId, c (0.95f) },
        { juce::Slider::rotarySliderFillColourId, c (0.7f) },
        { juce::TextButton::buttonColourId, none },
        { juce::TextButton::buttonOnColourId, none },
        { juce::TextButton::textColourOnId, c (0.95f) },
        { juce::TextButton::textColourOffId, c (0.5f) },
        { dropDownButtonText, c (0.95f) },
        { juce::ToggleButton::textColourId, c (0.95f) },
        { juce::ScrollBar::thumbColourId, c (0.85f) },
        { juce::ScrollBar::trackColourId, c (0.6f) },
        { corvel::FilledPathButton::pathOnColourId, c (0.95f) },
        { corvel::FilledPathButton::pathColourId, c (0.5f) },
        { corvel::FilledPathButton::pathOverColourId, c (0.8f) },
        { corvel::FilledPathButton::buttonDownColourId, base },
        { juce::BubbleComponent::outlineColourId, c (0.1f) },
        { juce::BubbleComponent::backgroundColourId, c (0.1f) },
        { juce::TooltipWindow::textColourId, c (0.8f) },
        { barBackground, base },
        { iconDown, c (0.95f) },
        { barButtonText, base.contrasting (1.0f) },
        { presetArrow, c (0.95f) },
        { barIcon, c (0.5f).brighter (0.1f) },
        { headerLogo, c (0.95f) },
        { iconOver, c (0.8f) },
        { tooltipLineBackground, base },
        { tooltipLineText, c (0.65f) },
        { tooltipLineBoldText, c (0.9f) },
        { tooltipLineDefaultText, juce::Colour (0xffff6347) },  // tomato
        // Read by the modulation panels: envelope, step-sequencer, framed, framed-modulation
        // and LFO controls.
        { 0x0123f241, c (0.05f) },
        { 0x0123f245, c (0.05f) },
        { 0x0123f002, c (0.05f) },
        { 0x01232095, c (0.05f) },
        { 0x0123f001, c (0.05f) },
        // Connection creation, connection, modulations list, gallery, thumbnail, dynamic tab,
        // dynamic tabs and list container.
        { 0x01987001, panelTone },
        { 0x01239251, panelTone },
        { 0x01239982, panelTone },
        { 0x0123f111, panelTone },
        { 0x02773366, panelTone },
        { 0x01232846, panelTone },
        { 0x01232221, panelTone },
        { 0x01223541, panelTone },
        // The modulators' drag handles and macro sources.
        { 0x01292195, none },
        { 0x01292191, panelTone.contrasting (0.8f) },
        { 0x01292193, c (0.5f) },
    };
}
}

juce::Colour getShardexThemeBaseColour (int theme)
{
    return juce::Colour (theme == 0 ? 0xff0c0b13 : 0xfffaf9fa);
}

const std::vector<std::pair<int, juce::Colour>>& getShardexThemeColours (int theme)
{
    // Function-local statics are initialised once, on the first call, and that initialisation is
    // thread-safe. The first call builds both tables whichever theme it asks for, and the returned
    // reference stays valid for the rest of the process.
    static const auto darkTable = buildTable (true);
    static const auto lightTable = buildTable (false);
    // Only 0 selects the dark table, matching the base lookup, so a negative or unknown theme
    // number gets the light table.
    return theme == 0 ? darkTable : lightTable;
}
