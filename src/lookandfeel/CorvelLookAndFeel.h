#pragma once

#include "controls/ButtonsListBox.h"
#include "controls/ConfirmDialogComponent.h"
#include "controls/DraggableComponent.h"
#include "controls/DraggableComponentsSlot.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/methods/PluginFooterLookMethods.h"
#include "lookandfeel/methods/PluginHeaderLookMethods.h"
#include "lookandfeel/methods/PresetInfoLookMethods.h"
#include "lookandfeel/methods/PresetsBrowserLookMethods.h"
#include "lookandfeel/methods/PresetsFreezerLookMethods.h"
#include "lookandfeel/methods/PresetsTableLookMethods.h"
#include "lookandfeel/methods/SavePresetLookMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The framework's base look-and-feel, and the base of every other look of the program. Each
    instance carries the embedded fonts (shared by all looks of the process), the default
    colour table, the four folder icons and the sizes and flag that the editor writes. It draws
    JUCE's standard widgets in the framework's style and implements the drawing and layout
    interface of every framework widget (their CorvelLookAndFeelMethods; those of the editor's
    bars and the preset windows are in lookandfeel/methods, so no look includes the product's
    components); derived looks override single operations.

    JUCE asks only its default look-and-feel for typefaces, so one of these must be the
    default for fonts made by name (bold, restyled, placeholders) to resolve to the embedded
    faces. Message thread only.
*/
class CorvelLookAndFeel : public juce::LookAndFeel_V3,
                          public PluginFooterLookMethods,
                          public PluginHeaderLookMethods,
                          public SavePresetLookMethods,
                          public PresetsFreezerLookMethods,
                          public PresetInfoLookMethods,
                          public PresetsBrowserLookMethods,
                          public PresetsTableLookMethods,
                          public ButtonsListBox::CorvelLookAndFeelMethods,
                          public ConfirmDialogComponent::CorvelLookAndFeelMethods,
                          public FilledPathButton::CorvelLookAndFeelMethods,
                          public DraggableComponent::CorvelLookAndFeelMethods,
                          public DraggableComponentsSlot::CorvelLookAndFeelMethods
{
public:
    /** The three embedded fonts, of faces parsed once per process, shared by every look. */
    struct SharedFonts
    {
        SharedFonts();

        juce::Font regular, bold, mono;
    };

    /** The four folder icons, decoded once per process while at least one look exists. Not
        kept in juce::ImageCache: its purge timer would still be running when a host unloads
        the plug-in off the message thread. */
    struct SharedFolderIcons
    {
        SharedFolderIcons();

        juce::Image images[4];
    };

    /** The families of the embedded faces, as their files name them. */
    static constexpr const char* sansFamily = "Montserrat";
    static constexpr const char* monoFamily = "Noto Mono";

    /** Folder icon styles, the values of a file tree's "iconFolderStyle" property. */
    enum FolderIcon
    {
        plainFolder = 0,
        waveFolder,
        gearFolder,
        midiFolder
    };

    CorvelLookAndFeel();
    ~CorvelLookAndFeel() override;

    /** The text editors' caret: one pixel wide and steady, shown while its editor has the
        keyboard focus. JUCE's own caret blinks on a timer of its own in every text field laid
        out, focused or not, waking an idle window two or three times a second per field; this
        one runs none (the editor sets its position again whenever the focus comes or goes). */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        explicit MyCaretComponent (juce::Component* keyFocusOwner);
        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    private:
        bool ownerIsTyping() const;

        juce::Component* const owner; // the text editor, which owns this caret
    };

    // JUCE's widgets, in the order JUCE declares them.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Path getTickShape (float height) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& text) override;
    bool isProgressBarOpaque (juce::ProgressBar&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& sizeText, const juce::String& timeText, bool isDirectory,
                             bool isSelected, int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* pathBox, juce::TextEditor* filenameBox,
                                     juce::Button* goUpButton) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool separator, bool active, bool highlighted,
                            bool ticked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& name) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool separator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int width, int height, bool mouseOver, bool dragging) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int width, int height, bool isVertical, bool mouseOver,
                                          bool dragging) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& name, int columnId,
                                int width, int height, bool mouseOver, bool mouseDown, int columnFlags) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cache) override;

    // Framework widgets' interfaces.
    void layoutConfirmDialog (ConfirmDialogComponent&, juce::Label&, juce::TextButton&, juce::TextButton&) override;
    void drawPluginFooter (juce::Graphics&, juce::Component& footer, juce::TextButton&, juce::TextButton&) override;
    void layoutPluginFooter (juce::Component& footer, juce::Component&, juce::Button&, juce::TextButton&, juce::TextButton&,
                             juce::Button&, juce::Button&) override;
    void drawPluginHeader (juce::Graphics&, juce::Component& header, juce::Button&, juce::Button&, juce::Button&,
                           juce::Button&, juce::Button&, juce::Button&, juce::Button&) override;
    void layoutPluginHeader (juce::Component& header, juce::Button&, juce::Button&, juce::Button&, juce::Button&,
                             juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&,
                             juce::Button*) override;
    void layoutSavePresetForm (juce::Component& dialog, juce::Label&, juce::TextEditor&, juce::Label&, juce::TextEditor&,
                               juce::Label&, juce::TextEditor&, juce::TextButton&, juce::TextButton&, juce::TextButton&,
                               juce::Label&, BanksTreePart*) override;
    void layoutSavePresetReplacePanel (juce::Component& dialog, juce::Label&, juce::Label&, juce::TextButton&,
                                       juce::TextButton&) override;
    void layoutSavePresetNoBankPanel (juce::Component& dialog, juce::Label&, juce::Label&, juce::TextButton&) override;
    int getCreateBankPanelHeight (juce::Component& dialog) override;
    juce::Rectangle<int> getDraggableContentBounds (DraggableComponent&) override;
    void drawDraggableComponent (juce::Graphics&, DraggableComponent&, juce::Rectangle<int>) override;
    void drawDraggableComponentOverChildren (juce::Graphics&, DraggableComponent&, juce::Rectangle<int>) override;
    void drawDraggableComponentsSlot (juce::Graphics&, DraggableComponentsSlot&) override;
    void layoutPresetsFreezer (juce::Component& freezer, juce::Label&, ButtonsListBox&, juce::TextButton&,
                               juce::TextButton&, juce::TextButton&, juce::TextButton&) override;
    void drawPresetInfo (juce::Graphics&, PresetInfoPart&) override;
    void layoutPresetInfo (PresetInfoPart&, juce::Label&, juce::TextEditor&, juce::Label&, juce::TextEditor&,
                           juce::Label&, juce::TextEditor&, juce::Label&, juce::TextEditor&) override;
    void layoutPresetsBrowser (PresetsBrowserPart&, juce::TextEditor&, juce::Button&, juce::Drawable&,
                               PresetPagePart&) override;
    void drawPresetsTableRowBackground (juce::TableListBoxModel&, juce::Graphics&, int, int, int, bool) override;
    void setupPresetsTableHeader (juce::Component& table, juce::TableHeaderComponent&) override;
    void drawFilledPathButton (juce::Graphics&, FilledPathButton&, bool highlighted, bool down,
                               juce::BorderSize<int> pathInsets) override;
    int getButtonsListBoxRowHeight (ButtonsListBox&) override;

    /** Sets the accent of the look: popup menus' highlighted text, the accent id, text
        buttons' "on" text, icon buttons while pressed and footer toggles' "on" text. An id the
        look does not hold yet is added. */
    static void setAccentColour (juce::LookAndFeel&, juce::Colour);
    /** Sets the popup-menu colours of the look from one colour: background, highlighted
        background and section-header text take it; item text and the band behind section
        headers take it contrasted by 0.8. An id the look does not hold yet is added. */
    static void setMenuColours (juce::LookAndFeel&, juce::Colour);

    /** A null image when the style is unknown or the image failed to decode. */
    juce::Image getFolderIcon (int style) const;

    /** Hairlines: half a pixel when the editor allows high-resolution drawing, else one. */
    float getLineThickness() const noexcept { return hiResDrawing ? 0.5f : 1.0f; }

    /** Written by the editor that owns this look: its size, and whether the display scale
        allows half-pixel lines. The look itself never changes them. */
    int editorHeight = 100;
    int editorWidth = 100;
    bool hiResDrawing = false;

protected:
    juce::SharedResourcePointer<SharedFolderIcons> folderIcons;
    juce::SharedResourcePointer<SharedFonts> sharedFonts;
    juce::Font regularFont, boldFont, monoFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvelLookAndFeel)
};
}
