/*
 * Implements the framework's base look. The embedded font files are parsed once into a
 * process-wide singleton and wrapped in fonts that every look shares through a
 * SharedResourcePointer. Fonts requested by name are resolved to those embedded faces. A few JUCE
 * widgets are drawn here, and the rest of the drawing and layout is forwarded to helpers from the
 * included headers. The constructor reads the shared fonts, so `sharedFonts` has to be declared
 * before the font members it initialises. `editorHeight` and `hiResDrawing` are written by the
 * owning editor and read here for popup font sizes and bar drawing.
 */
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/BuiltInResources.h"
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel_DocumentWindowButton.h"
#include "lookandfeel/DefaultColourTable.h"
#include "lookandfeel/FileBrowserDrawing.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "lookandfeel/PopupMenuDrawing.h"
#include "lookandfeel/PresetWindowLayouts.h"
#include "lookandfeel/ProgressBarDrawing.h"
#include "lookandfeel/ShapeDrawing.h"
#include "lookandfeel/WidgetKitDrawing.h"
#include "lookandfeel/WindowPartsDrawing.h"

namespace corvel
{
namespace
{
    /** The embedded faces, parsed at the first look of the process and kept until JUCE shuts
        down. Parsed anew for every opening, each opening cost the parsing, and the faces of
        earlier openings lived on in JUCE's glyph cache (each of its glyphs holds its font),
        every set a copy of the font files: the process grew with every opening. */
    class EmbeddedTypefaces : private juce::DeletedAtShutdown
    {
    public:
        // Resetting the static instance pointer means a later `getInstance` builds a fresh object
        // instead of returning the one that DeletedAtShutdown has just deleted.
        ~EmbeddedTypefaces() override { clearSingletonInstance(); }

        // These three are initialised in declaration order when `getInstance` first constructs the
        // object. Each one is null if its resource is missing.
        juce::Typeface::Ptr regular = load ("Montserrat_400Regular.ttf"), bold = load ("Montserrat_700Bold.ttf"),
                            mono = load ("NotoMono-Regular.ttf");

        // The minimal single-threaded singleton has no lock, so `getInstance` must only be called
        // from one thread, as the look's message-thread rule requires.
        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EmbeddedTypefaces)

    private:
        // Debug builds stop at the assertion when a font file is missing. Release builds return
        // null, and `makeFont` then falls back to a default font.
        static juce::Typeface::Ptr load (const char* fileName)
        {
            auto resource = findBuiltInResource (fileName);
            jassert (resource.data != nullptr);
            return resource.data != nullptr ? juce::Typeface::createSystemTypefaceFor (resource.data, resource.size) : nullptr;
        }
    };

    // Defines the static instance pointer that the declaration above uses.
    JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

    juce::Font makeFont (const juce::Typeface::Ptr& typeface)
    {
        // A null typeface gives a default-constructed Font, so a missing resource changes the
        // look's text but does not fail.
        return typeface != nullptr ? juce::Font (typeface) : juce::Font();
    }

    // The order matches the FolderIcon enum (plain 0 to midi 3), which `getFolderIcon` uses as an
    // index into `images`.
    const char* const folderIconFiles[] = { "folderPlain.png", "folderWave.png", "folderGear.png", "folderMidi.png" };
}

// All three calls return the same singleton, so the font files are parsed at most once however
// many SharedFonts objects are built.
CorvelLookAndFeel::SharedFonts::SharedFonts()
    : regular (makeFont (EmbeddedTypefaces::getInstance()->regular)),
      bold (makeFont (EmbeddedTypefaces::getInstance()->bold)),
      mono (makeFont (EmbeddedTypefaces::getInstance()->mono))
{
}

CorvelLookAndFeel::SharedFolderIcons::SharedFolderIcons()
{
    // The bound comes from the size of `images` (four), which matches the four file names, so each
    // style index gets its own file.
    for (size_t i = 0; i < std::size (images); ++i)
    {
        auto resource = findBuiltInResource (folderIconFiles[i]);

        // A missing resource leaves that slot as a null image. A file that fails to decode also
        // yields a null image from loadFrom.
        if (resource.data != nullptr)
            images[i] = juce::ImageFileFormat::loadFrom (resource.data, resource.size);
    }
}

// The header declares `sharedFonts` before the three font members, so it is already constructed
// when these initialisers read from it.
CorvelLookAndFeel::CorvelLookAndFeel()
    : regularFont (sharedFonts->regular), boldFont (sharedFonts->bold), monoFont (sharedFonts->mono)
{
    // Plain fonts with the default sans-serif name then use the embedded regular face.
    setDefaultSansSerifTypeface (regularFont.getTypefacePtr());

    // Every entry of the default table is written here. A derived look's constructor runs
    // afterwards and can override any of them.
    for (auto& [id, colour] : getDefaultColourTable())
        setColour (id, colour);
}

CorvelLookAndFeel::~CorvelLookAndFeel() = default;

juce::Typeface::Ptr CorvelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Fonts made by name never reach the system's fonts: fontconfig lists no face loaded from
    // memory, so a bolded or restyled embedded font would otherwise turn into a system face,
    // and the monospaced placeholder into a proportional one.
    const auto name = font.getTypefaceName();

    // For example, a Font made with the default monospaced name resolves to the embedded mono
    // face, and so does a bold one, because boldness is not checked on this branch.
    if (name == juce::Font::getDefaultMonospacedFontName() || name == monoFamily)
        return monoFont.getTypefacePtr();

    // Only boldness picks a face: an italic sans font still gets the regular face.
    if (name == sansFamily || name == juce::Font::getDefaultSansSerifFontName())
        return font.isBold() ? boldFont.getTypefacePtr() : regularFont.getTypefacePtr();

    // Any other name is left to JUCE's base lookup.
    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Font CorvelLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // For example, a 20-pixel button gives 12, and a 30-pixel button would give 18 but is capped
    // at 15.
    return regularFont.withHeight (juce::jmin (15.0f, 0.6f * (float) buttonHeight));
}

juce::Font CorvelLookAndFeel::getPopupMenuFont()
{
    // The size follows the editor's height with a floor of 11. An editorHeight of 700 gives 20,
    // while the default of 100 gives about 2.9 and so 11.
    return regularFont.withHeight (juce::jmax (11.0f, (float) editorHeight / 35.0f));
}

juce::Font CorvelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Uses the same sizing rule as the popup menu, in the mono face.
    return monoFont.withHeight (juce::jmax (11.0f, (float) editorHeight / 35.0f));
}

juce::Font CorvelLookAndFeel::getLabelFont (juce::Label& label)
{
    // A slider's text box is mono whatever its own properties say.
    const auto height = label.getFont().getHeight();

    // Checks every ancestor, not only the direct parent, so any label nested inside a slider comes
    // out mono.
    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
        return monoFont.withHeight (height);

    // A label without a "bold" property reads as a void var, which converts to false and so gives
    // the regular face.
    return (label.getProperties()["bold"] ? boldFont : regularFont).withHeight (height);
}

void CorvelLookAndFeel::setAccentColour (juce::LookAndFeel& look, juce::Colour colour)
{
    // These five ids take the accent. Any other look that shares ids keeps its own values, because
    // only the look passed in is changed.
    for (int id : { (int) juce::PopupMenu::highlightedTextColourId, (int) colourIds::accent,
                    (int) juce::TextButton::textColourOnId, (int) colourIds::iconDown, (int) colourIds::footerToggleOnText })
        look.setColour (id, colour);
}

void CorvelLookAndFeel::setMenuColours (juce::LookAndFeel& look, juce::Colour colour)
{
    // The highlighted background is set equal to the background, and the header text takes the
    // same colour. Only item text and the header band are contrasted.
    look.setColour (juce::PopupMenu::backgroundColourId, colour);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, colour);
    look.setColour (juce::PopupMenu::headerTextColourId, colour);
    look.setColour (juce::PopupMenu::textColourId, colour.contrasting (0.8f));
    look.setColour (colourIds::popupSectionHeaderBand, colour.contrasting (0.8f));
}

juce::Image CorvelLookAndFeel::getFolderIcon (int style) const
{
    // `isPositiveAndBelow` rejects negative styles and styles of 4 or more. Style 4, for example,
    // returns a null image rather than reading past the array.
    return juce::isPositiveAndBelow (style, (int) std::size (folderIcons->images)) ? folderIcons->images[style] : juce::Image();
}

//==============================================================================
CorvelLookAndFeel::MyCaretComponent::MyCaretComponent (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner)
{
}

// The caret's visibility is decided again at each position update, so a caret in an unfocused
// editor is hidden without any timer.
void CorvelLookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // Not JUCE's version, which (re)starts the blink timer.
    setVisible (ownerIsTyping());
    // The caret is always one pixel wide, placed at the character's left edge and spanning its
    // full height.
    setBounds (characterArea.getX(), characterArea.getY(), 1, characterArea.getHeight());
}

// A caret with no owner is always shown.
bool CorvelLookAndFeel::MyCaretComponent::ownerIsTyping() const
{
    // JUCE's own rule for showing the caret.
    return owner == nullptr || (owner->hasKeyboardFocus (false) && ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

juce::CaretComponent* CorvelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // Returned as a raw pointer, which the calling text editor takes ownership of.
    return new MyCaretComponent (keyFocusOwner);
}

juce::Path CorvelLookAndFeel::getTickShape (float height)
{
    // A fresh copy is loaded on each call, so scaling it here never changes a shared path.
    auto tick = loadBuiltInPath (BuiltInPath::tick);
    // The tick is fitted to 80% of the width and 70% of the height without keeping its
    // proportions. A height of 20 places it at (2, 3) with a size of 16 by 14.
    tick.scaleToFit (0.1f * height, 0.15f * height, 0.8f * height, 0.7f * height, false);
    return tick;
}

void CorvelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                              bool highlighted, bool down)
{
    const bool enabled = button.isEnabled();
    // Disabled buttons get the thinnest outline, hovered or pressed buttons the thickest, and
    // others 0.7.
    const float thickness = ! enabled ? 0.4f : (highlighted || down ? 1.2f : 0.7f);

    // Edges joined to a neighbour keep almost no inset, so joined buttons share one line.
    auto inset = [thickness] (bool connected) { return connected ? 0.1f : thickness / 2.0f; };
    // An unconnected edge is inset by half the stroke so the line stays inside the button. For
    // example, a thickness of 0.7 gives an inset of 0.35.
    const float left = inset (button.isConnectedOnLeft()), right = inset (button.isConnectedOnRight());
    const float top = inset (button.isConnectedOnTop()), bottom = inset (button.isConnectedOnBottom());

    // Focus anywhere within the button raises the saturation; otherwise it is slightly muted.
    auto base = colour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    // Pressed takes precedence over hover and contrasts twice as strongly.
    if (down)
        base = base.contrasting (0.2f);
    else if (highlighted)
        base = base.contrasting (0.1f);

    // The half alpha is applied after the contrast, so a disabled button that is also pressed
    // stays faded.
    if (! enabled)
        base = withHalfAlpha (base);

    // fillAll with a colour leaves the context's colour alone: the outline is drawn in whatever
    // colour the caller's context holds.
    g.fillAll (base);
    // A corner size of 0 makes the outline a plain rectangle.
    g.drawRoundedRectangle (left, top, (float) button.getWidth() - left - right, (float) button.getHeight() - top - bottom,
                            0.0f, thickness);
}

void CorvelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const bool enabled = button.isEnabled();
    // This is the fallback when no animator is found: full hover only while enabled and under the
    // mouse.
    float hover = enabled && highlighted ? 1.0f : 0.0f;

    // An animator's progress replaces the on/off value, so the box can grow gradually.
    if (auto* animator = findComponentAnimator (button))
        hover = animator->getHoverProgress (enabled);

    // The box grows by 5 % under the mouse.
    const float scale = 0.95f + 0.05f * hover;
    const float width = (float) button.getWidth(), height = (float) button.getHeight();

    if (button.getButtonText().isNotEmpty())
    {
        // With a height of 24, the font is 12 and the box 13.2. At a scale of 0.95 the box is
        // 12.54 and sits at y = (24 - 12.54) / 2 ≈ 5.73.
        const float fontHeight = (float) juce::roundToInt (0.5f * height);
        const float box = 1.1f * fontHeight;
        drawTickBox (g, button, 4.0f, (height - scale * box) / 2.0f, scale * box, scale * box, button.getToggleState(),
                     enabled, highlighted, down);

        g.setColour (button.findColour (juce::ToggleButton::textColourId));

        if (! enabled)
            g.setOpacity (0.5f);

        g.setFont (fontHeight);
        // The text position uses the unscaled box, so the text does not move as the box grows. A
        // box of 13.2 puts the text at 22, and never further right than two pixels from the edge.
        const int textX = juce::jmin (button.getWidth() - 2, juce::roundToInt (box + 9.0f));
        g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                          juce::Justification::centredLeft, 10);
    }
    else
    {
        // With no text, the box is centred and takes 85% of the shorter side before the hover
        // scale.
        const float side = scale * 0.85f * juce::jmin (width, height);
        drawTickBox (g, button, (width - side) / 2.0f, (height - side) / 2.0f, side, side, button.getToggleState(), enabled,
                     highlighted, down);
    }
}

void CorvelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                     bool enabled, bool, bool down)
{
    // Drawn in a 9 by 9 unit box.
    const auto toBox = juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y);

    juce::Path box;
    box.addRoundedRectangle (0.0f, 1.5f, 6.0f, 6.0f, 1.0f);

    // The fill is stronger while pressed. Disabled boxes get a faint grey fill whatever their
    // state.
    if (enabled)
        g.setColour (juce::Colour (0xff0000ff).withAlpha ((juce::uint8) (down ? 0x4c : 0x1a)));
    else
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x1a));

    g.fillPath (box, toBox);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.strokePath (box, juce::PathStrokeType (0.9f), toBox);

    // The tick is a cross from corner to corner of the box, drawn here rather than with
    // `getTickShape`.
    if (ticked)
    {
        juce::Path cross;
        cross.startNewSubPath (0.0f, 1.5f);
        cross.lineTo (6.0f, 7.5f);
        cross.startNewSubPath (0.0f, 7.5f);
        cross.lineTo (6.0f, 1.5f);

        g.setColour (enabled ? juce::Colours::black : juce::Colours::grey);
        g.strokePath (cross, juce::PathStrokeType (2.5f), toBox);
    }
}

//==============================================================================
void CorvelLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                         const juce::String& text)
{
    // Square bars use LookAndFeel_V2's drawing; every other shape gets the rounded bar.
    if (width == height)
        juce::LookAndFeel_V2::drawProgressBar (g, bar, width, height, progress, text);
    else
        drawRoundedProgressBar (g, bar, width, height, progress, text);
}

bool CorvelLookAndFeel::isProgressBarOpaque (juce::ProgressBar&)
{
    // Every bar reports itself opaque, so JUCE does not paint what lies behind it.
    return true;
}

void CorvelLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                            const juce::String& filename, juce::Image* icon, const juce::String& sizeText,
                                            const juce::String& timeText, bool isDirectory, bool isSelected, int,
                                            juce::DirectoryContentsDisplayComponent& display)
{
    // The cast gives null when the display is not a Component, and that null is passed on as it
    // is.
    drawFileRow (*this, g, { width, height, filename, icon, sizeText, timeText, isDirectory, isSelected },
                 dynamic_cast<juce::Component*> (&display));
}

juce::Button* CorvelLookAndFeel::createFileBrowserGoUpButton()
{
    // `release` hands the button to the caller, which then owns it.
    return createGoUpButton (*this).release();
}

void CorvelLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                    juce::DirectoryContentsDisplayComponent* list,
                                                    juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                    juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    // `pathBox`, `filenameBox` and `goUpButton` are dereferenced, so they must not be null. The
    // list may cast to null.
    layoutFileBrowser (browser, dynamic_cast<juce::Component*> (list), preview, *pathBox, *filenameBox, *goUpButton);
}

void CorvelLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                    const juce::Rectangle<float>& body)
{
    drawSpeechBubble (g, bubble, tip, body);
}

void CorvelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The whole menu area is filled, whatever width and height are given.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void CorvelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool separator, bool active,
                                           bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutText, const juce::Drawable* icon,
                                           const juce::Colour* textColour)
{
    // Separators are drawn from their area alone; the text, icon and states apply only to items.
    if (separator)
        drawMenuSeparator (g, area);
    else
        drawMenuItem (*this, g, area, { active, highlighted, ticked, hasSubMenu }, text, shortcutText, icon, textColour);
}

void CorvelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& name)
{
    drawMenuSectionHeader (*this, g, area, name);
}

void CorvelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool separator, int standardHeight,
                                                   int& idealWidth, int& idealHeight)
{
    const auto size = getIdealMenuItemSize (*this, text, separator, standardHeight);
    // Both output parameters are always written from the one computed size.
    idealWidth = size.x;
    idealHeight = size.y;
}

void CorvelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTooltipBox (*this, g, text, width, height);
}

void CorvelLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool mouseOver, bool dragging)
{
    drawCornerLines (*this, g, width, height, mouseOver, dragging);
}

juce::Button* CorvelLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Ownership passes to the caller through `release`.
    return CorvelLookAndFeel_DocumentWindowButton::create (buttonType).release();
}

void CorvelLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int width, int height, bool, bool mouseOver,
                                                         bool dragging)
{
    drawResizerBar (*this, g, width, height, mouseOver, dragging);
}

void CorvelLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    drawTableHeaderBand (*this, g, header);
}

void CorvelLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& name,
                                               int, int width, int height, bool, bool, int columnFlags)
{
    // The header, column id and mouse states are ignored, so hovering or pressing a column does
    // not change how its cell looks.
    drawTableHeaderCell (g, name, width, height, columnFlags);
}

void CorvelLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cache)
{
    drawCallOutBody (box, g, path, cache);
}

//==============================================================================
void CorvelLookAndFeel::layoutConfirmDialog (ConfirmDialogComponent& dialog, juce::Label& message, juce::TextButton& first,
                                             juce::TextButton& second)
{
    layoutConfirmDialogBody (dialog, message, first, second);
}

void CorvelLookAndFeel::drawPluginFooter (juce::Graphics& g, juce::Component& footer, juce::TextButton&,
                                          juce::TextButton&)
{
    drawBarBackground (g, footer, BarEdge::top, hiResDrawing);
}

void CorvelLookAndFeel::layoutPluginFooter (juce::Component& footer, juce::Component& tooltipLine,
                                            juce::Button& midiSwitch, juce::TextButton& midiMapButton,
                                            juce::TextButton& midiLearnButton, juce::Button& freezerButton,
                                            juce::Button& preferencesButton)
{
    // The braces bundle the six references, in this order, for the layout helper.
    layoutFooter (footer, { tooltipLine, midiSwitch, midiMapButton, midiLearnButton, freezerButton, preferencesButton });
}

void CorvelLookAndFeel::drawPluginHeader (juce::Graphics& g, juce::Component& header, juce::Button&, juce::Button&,
                                          juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&)
{
    drawBarBackground (g, header, BarEdge::bottom, hiResDrawing);
}

void CorvelLookAndFeel::layoutPluginHeader (juce::Component& header, juce::Button& leftLogo, juce::Button& rightLogo,
                                            juce::Button& presetName, juce::Button& previous, juce::Button& next,
                                            juce::Button& undo, juce::Button& redo, juce::Button& stateA,
                                            juce::Button& stateB, juce::Button& copyState, juce::Button* randomize)
{
    // `randomize` is the only pointer here and is passed on unchanged, so it may be null.
    layoutHeader (header, { leftLogo, rightLogo, presetName, previous, next, undo, redo, stateA, stateB, copyState, randomize });
}

void CorvelLookAndFeel::layoutSavePresetForm (juce::Component& dialog, juce::Label& nameLabel,
                                              juce::TextEditor& nameEditor, juce::Label& authorLabel,
                                              juce::TextEditor& authorEditor, juce::Label& descriptionLabel,
                                              juce::TextEditor& descriptionEditor, juce::TextButton& newBankButton,
                                              juce::TextButton& saveButton, juce::TextButton& cancelButton,
                                              juce::Label& bankLabel, BanksTreePart* banksTree)
{
    layoutSaveForm (dialog, { nameLabel, nameEditor, authorLabel, authorEditor, descriptionLabel, descriptionEditor,
                              newBankButton, saveButton, cancelButton, bankLabel, banksTree });
}

void CorvelLookAndFeel::layoutSavePresetReplacePanel (juce::Component& dialog, juce::Label& existsLabel,
                                                      juce::Label& questionLabel, juce::TextButton& cancelButton,
                                                      juce::TextButton& replaceButton)
{
    layoutReplacePanel (dialog, existsLabel, questionLabel, cancelButton, replaceButton);
}

void CorvelLookAndFeel::layoutSavePresetNoBankPanel (juce::Component& dialog, juce::Label& noBankLabel,
                                                     juce::Label& pleaseSelectLabel, juce::TextButton& okButton)
{
    layoutNoBankPanel (dialog, noBankLabel, pleaseSelectLabel, okButton);
}

int CorvelLookAndFeel::getCreateBankPanelHeight (juce::Component& dialog)
{
    // The panel is 12.7% of the dialog's height. A 600-pixel dialog gives 76.2, rounded to 76.
    return juce::roundToInt (0.127f * (float) dialog.getHeight());
}

juce::Rectangle<int> CorvelLookAndFeel::getDraggableContentBounds (DraggableComponent& item)
{
    const float h = (float) item.getHeight();
    // The top 6% is left free. With a height of 100, the content starts at 6 and is 94 tall, so it
    // ends exactly at the bottom.
    return { 0, (int) (0.06f * h), item.getWidth(), (int) (0.94f * h) };
}

void CorvelLookAndFeel::drawDraggableComponent (juce::Graphics& g, DraggableComponent& item, juce::Rectangle<int> content)
{
    drawDraggableBody (*this, g, item, content);
}

void CorvelLookAndFeel::drawDraggableComponentOverChildren (juce::Graphics& g, DraggableComponent& item,
                                                            juce::Rectangle<int>)
{
    drawDraggableOutline (*this, g, item);
}

void CorvelLookAndFeel::drawDraggableComponentsSlot (juce::Graphics& g, DraggableComponentsSlot& slot)
{
    drawSlotCells (*this, g, slot);
}

void CorvelLookAndFeel::layoutPresetsFreezer (juce::Component& freezer, juce::Label& hint, ButtonsListBox& list,
                                              juce::TextButton& saveAsDefault, juce::TextButton& recallDefault,
                                              juce::TextButton& clearAll, juce::TextButton& close)
{
    layoutFreezer (freezer, hint, list, { saveAsDefault, recallDefault, clearAll, close });
}

void CorvelLookAndFeel::drawPresetInfo (juce::Graphics& g, PresetInfoPart& info)
{
    drawInfoPanel (*this, g, info);
}

void CorvelLookAndFeel::layoutPresetInfo (PresetInfoPart& info, juce::Label& nameLabel, juce::TextEditor& nameValue,
                                          juce::Label& bankLabel, juce::TextEditor& bankValue, juce::Label& authorLabel,
                                          juce::TextEditor& authorValue, juce::Label&, juce::TextEditor& descriptionValue)
{
    // The description label is not used; only its value editor is passed on, next to the three
    // label-and-value rows.
    layoutInfoPanel (info, { InfoRow { nameLabel, nameValue }, InfoRow { bankLabel, bankValue }, InfoRow { authorLabel, authorValue } },
                     descriptionValue);
}

void CorvelLookAndFeel::layoutPresetsBrowser (PresetsBrowserPart& browser, juce::TextEditor& searchBox,
                                              juce::Button& clearButton, juce::Drawable& searchIcon,
                                              PresetPagePart& recentPage)
{
    layoutBrowser (browser, searchBox, clearButton, searchIcon, recentPage);
}

void CorvelLookAndFeel::drawPresetsTableRowBackground (juce::TableListBoxModel&, juce::Graphics& g, int row, int, int,
                                                       bool selected)
{
    // Selection takes precedence over striping. Otherwise row 0 uses the even colour and row 1 the
    // odd one.
    g.fillAll (findColour (selected ? colourIds::presetsTableSelectedRow
                                    : (row % 2 != 0 ? colourIds::presetsTableOddRow : colourIds::presetsTableEvenRow)));
}

void CorvelLookAndFeel::setupPresetsTableHeader (juce::Component&, juce::TableHeaderComponent& header)
{
    setupPresetsHeader (header);
}

void CorvelLookAndFeel::drawFilledPathButton (juce::Graphics& g, FilledPathButton& button, bool highlighted, bool down,
                                              juce::BorderSize<int> insets)
{
    drawFilledPathButtonShape (g, button, highlighted, down, insets);
}

int CorvelLookAndFeel::getButtonsListBoxRowHeight (ButtonsListBox& listBox)
{
    // The list box's own preferred height is used unchanged.
    return listBox.getPreferredRowHeight();
}
}
