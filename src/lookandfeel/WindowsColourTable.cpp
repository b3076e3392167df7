/*
 * Builds the colour overrides that the windows look applies after its flat table. They come as
 * (colour id, colour) pairs in the order they are set, so a later pair for an id replaces an
 * earlier one. Fixed greys give the light fields, outlines, dark buttons and black text.
 * Selections, highlights, focus rings and the filled path button's on-colour are derived from the
 * accent passed in.
 */
#include "lookandfeel/WindowsColourTable.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/ColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
std::vector<std::pair<int, juce::Colour>> getWindowsColourTable (juce::Colour accent)
{
    using namespace colourIds;

    const juce::Colour lightGrey (0xffd3d3d3), darkGrey (0xff555555), grey (0xff808080), black (0xff000000),
        white (0xffffffff);
    // These two shades are shared by editors, lists, trees and menus.
    const auto field = lightGrey.brighter (0.5f);       // 0xffe1e1e1
    const auto outline = lightGrey.darker (0.15f);      // 0xffb7b7b7

    // The list background is fully transparent, so lists show their parent's fill. The preset
    // table's hover colour is the accent brightened by 0.3, and the path button's on-colour is the
    // accent darkened by 0.4.
    return {
        { juce::Label::textColourId, black },
        { juce::TextButton::textColourOffId, white },
        { juce::TextButton::textColourOnId, white },
        { juce::TextButton::textColourOnId, white },
        { juce::TextButton::buttonColourId, darkGrey.darker (0.4f) },  // 0xff3c3c3c
        { juce::TextEditor::outlineColourId, outline },
        { juce::TextEditor::focusedOutlineColourId, accent },
        { juce::ListBox::outlineColourId, outline },
        { juce::TextEditor::backgroundColourId, field },
        { presetsTableBackground, lightGrey },
        { juce::ListBox::backgroundColourId, juce::Colour (0x00ffffff) },
        { presetInfoBackground, lightGrey },
        { juce::TreeView::backgroundColourId, field },
        { juce::TextEditor::highlightColourId, accent },
        { juce::TreeView::selectedItemBackgroundColourId, accent },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, accent },
        { presetsTableNameOver, accent.brighter (0.3f) },
        { presetsTableSelectedRow, accent },
        { juce::PopupMenu::backgroundColourId, field },
        { juce::PopupMenu::textColourId, darkGrey.darker (1.0f) },  // 0xff2a2a2a
        { juce::PopupMenu::highlightedTextColourId, black },
        { juce::PopupMenu::highlightedBackgroundColourId, accent },
        { juce::ComboBox::arrowColourId, black },
        { juce::CaretComponent::caretColourId, grey },
        { FilledPathButton::pathOnColourId, accent.darker (0.4f) },
        // Typed text on the light fields.
        { juce::TextEditor::textColourId, black },
    };
}
}
