#pragma once

#include "lookandfeel/CorvelFlatLookAndFeel.h"

/**
    The look of the effect's editor: the framework's flat look in one of the product's two
    themes. A theme is one base colour from which about seventy colour settings derive;
    switching it rewrites them in place, so every component that looks its colours up by id
    follows at its next repaint (the caller repaints).

    Beyond the flat look: text buttons show a rounded body in their own colour at rest, tick
    boxes are round dots, popup menus are compact and show only the last step of a menu path,
    menus opened inside the editor become children of the editor (no window of their own),
    combo boxes get a chevron, labels inside a combo box shorten modulation names, and
    sliders, knobs, bars and icon buttons take their proportions from the editor's width and
    their layout from the style their panel gives them (corvel::ControlStyle). Every operation
    reads the widget, its ancestors, its style and its animator at the moment it paints; the
    look keeps no state but the theme and its colours.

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

    /** The colour a widget's text is read against: the fill of the header or footer bar or of
        the modulator's panel it sits in, else the panels' background. */
    juce::Colour findColourBehind (juce::Component&) const;

    /** The least contrast of an enabled button's text with what is behind it. */
    static constexpr float textContrast = 4.5f;

    /** What a popup menu item shows of its text: the step after the last " > ", with
        "MainOutput" called "Output". */
    static juce::String getMenuItemDisplayText (const juce::String& text);

    /** A parameter or source name as a combo box's label shows it: filter names abbreviated,
        modulation sources compacted and only the part after the first " > ". Destinations'
        names are read as the interface language writes them. Message thread. */
    static juce::String shortenComboBoxText (const juce::String& text);

    // Scroll bars, buttons and tick boxes.
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;

    // Popup menus and combo boxes.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool separator, bool active, bool highlighted,
                            bool ticked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool separator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    /** A menu given a standard item height sizes its section headings from it too (JUCE makes
        a heading half as high again as an item), and writes them at its items' font size. */
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool separator, int standardHeight, int& idealWidth,
                                               int& idealHeight, const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& name,
                                                const juce::PopupMenu::Options&) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    // Labels.
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Sliders, knobs and bars.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawSliderThumb (juce::Graphics&, juce::Slider&, int thumbIndex, juce::Rectangle<float> area) override;

    // Window parts.
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

    // Framework widgets.
    void layoutPluginFooter (juce::Component& footer, juce::Component& tooltipLine, juce::Button& midiSwitch,
                             juce::TextButton& midiMapButton, juce::TextButton& midiLearnButton, juce::Button& freezerButton,
                             juce::Button& preferencesButton) override;
    void layoutPluginHeader (juce::Component& header, juce::Button& leftLogo, juce::Button& rightLogo,
                             juce::Button& presetName, juce::Button& previous, juce::Button& next, juce::Button& undo,
                             juce::Button& redo, juce::Button& stateA, juce::Button& stateB, juce::Button& copyState,
                             juce::Button* randomize) override;
    void drawFilledPathButton (juce::Graphics&, corvel::FilledPathButton&, bool highlighted, bool down,
                               juce::BorderSize<int> pathInsets) override;

    /** 0 dark, any other value light; written only by applyTheme. */
    int currentTheme = 1;

protected:
    juce::Colour getTextButtonTextColour (juce::TextButton&, bool highlighted, bool down) override;

private:
    /** An enabled text button's text at rest (not on, not pressed, not under the mouse), at
        least textContrast from `behind`; in the frozen colour when asked and its parameter is
        frozen (the animated buttons show it, the others do not). */
    juce::Colour getRestingButtonText (juce::TextButton&, juce::Colour behind, bool showsFrozen) const;

    /** The opaque body drawComboBox fills an enabled box with, at rest. */
    juce::Colour getComboBoxBody (juce::ComboBox&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexLookAndFeel)
};
