#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    How the looks draw and lay out one control beyond its type, state and colours: the panel
    that owns the control sets it once, the looks read it each time they paint or lay the
    control out. A control that was given none is drawn with the defaults below. The style
    belongs to the component it was set on, never to its children or parents.

    Message thread only, as the component is.
*/
struct ControlStyle
{
    //==============================================================================
    // Sliders and knobs

    /** Where the value's fill of a linear slider, a bar or a knob's arc starts. */
    enum class ValueFill
    {
        fromStart,   ///< from the minimum
        fromDefault, ///< from the double-click value (a bar: from its middle)
        fromEnd,     ///< from the maximum (linear sliders)
        none         ///< no fill: the thumb alone shows the value (linear sliders)
    };

    /** How a horizontal slider and its text box share the slider's bounds (the product look). */
    enum class SideTextBox
    {
        standard, ///< the flat look's layout, the box `textBoxWidth` of the width at the right end
        ownStrip, ///< a box `textBoxWidth` of the width and 70 % of the height, the track beside it
        trimmed   ///< the flat look's layout, a right box a tenth of its height shorter at each end
    };

    ValueFill valueFill = ValueFill::fromStart;
    SideTextBox sideTextBox = SideTextBox::standard;
    float textBoxWidth = 0.4f;      ///< the text box's share of the slider's width
    bool valuePopupOnRight = false; ///< the value bubble always opens at the slider's right

    //==============================================================================
    // Knobs and icon buttons

    /** The body of a filled icon button. */
    enum class IconBody
    {
        roundedSquare,
        disc,
        closeTab ///< a square rounded at two opposite corners, the icon in the contrasting tone
    };

    /** How a filled icon button moves. */
    enum class IconMotion
    {
        none,
        tiltWhenShown, ///< rests at 90 % of its square, swells and tilts as it is shown
        swellOnHover   ///< the icon widens under the mouse
    };

    bool filled = false; ///< a knob: a disc with a pointer; an icon button: a body with the icon inside
    IconBody iconBody = IconBody::roundedSquare;
    IconMotion iconMotion = IconMotion::none;
    float iconTurns = 0.0f;         ///< how far the icon turns as the hover fades in
    bool turnsWhilePressed = false; ///< the turn follows the press instead of the hover

    //==============================================================================
    // Text buttons

    bool noteValue = false;          ///< a note value ("1 / 4"): compact mono text, no body
    bool opaqueWhenDisabled = false; ///< a disabled button's body keeps its full alpha
    bool shrinksLongText = true;     ///< a text wider than the button gets a smaller font

    //==============================================================================
    // Combo boxes and number fields

    enum class TextAlignment
    {
        standard,
        centred,
        right
    };

    bool arrow = true;              ///< a combo box's chevron, and the room it takes
    float minimumTextScale = 0.0f;  ///< how far a combo box narrows its text before cutting it
    TextAlignment textAlignment = TextAlignment::standard;
    int menuColumns = 0;            ///< a combo box's menu in at least this many columns (0: JUCE's options)

    //==============================================================================
    // Labels

    struct Corners
    {
        bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
    };

    float cornerSize = 0.0f;     ///< the background's rounding at the corners chosen
    Corners roundedCorners;
    float fontHeight = 0.0f;     ///< a fixed font height in pixels; 0 follows the label's height
    float fontScale = 1.0f;      ///< the font's height against the look's own choice
    bool bold = false;
    bool monospaced = false;     ///< the mono face: the text holds a sign only that face has
    bool fontFromWidth = false;  ///< a slider's value text sized from the label's width, not its height

    //==============================================================================
    // File lists and parameter controls

    int folderIconStyle = 0;        ///< the folder icon of a file tree's rows (a CorvelLookAndFeel folder style)
    bool captionAbove = false;      ///< a linear slider control's caption above the slider, not beside it
    bool keepsCaptionPlace = false; ///< an empty caption keeps its place (a caption the user types in)
    bool arrowOnLeft = false;       ///< a number field's arrow button at its left end

    //==============================================================================
    /** The style set on the component, or the defaults. */
    static ControlStyle of (const juce::Component&);

    /** Gives the component the style; the caller repaints or lays out what it changes. */
    static void set (juce::Component&, const ControlStyle&);
};
}
