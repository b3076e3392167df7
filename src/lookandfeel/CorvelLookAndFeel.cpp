#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/BuiltInResources.h"
#include "lookandfeel/DefaultColourTable.h"

namespace corvel
{
namespace
{
    juce::Font loadEmbeddedFont (const char* fileName)
    {
        auto resource = findBuiltInResource (fileName);
        jassert (resource.data != nullptr);

        if (auto typeface = resource.data != nullptr ? juce::Typeface::createSystemTypefaceFor (resource.data, resource.size)
                                                     : nullptr)
            return juce::Font (typeface);

        return {};
    }

    const char* const folderIconFiles[] = { "folderPlain.png", "folderWave.png", "folderGear.png", "folderMidi.png" };
}

CorvelLookAndFeel::SharedFonts::SharedFonts()
    : regular (loadEmbeddedFont ("Montserrat_400Regular.ttf")),
      bold (loadEmbeddedFont ("Montserrat_700Bold.ttf")),
      mono (loadEmbeddedFont ("NotoMono-Regular.ttf"))
{
}

CorvelLookAndFeel::CorvelLookAndFeel()
    : regularFont (sharedFonts->regular), boldFont (sharedFonts->bold), monoFont (sharedFonts->mono)
{
    setDefaultSansSerifTypeface (regularFont.getTypefacePtr());

    for (auto& [id, colour] : getDefaultColourTable())
        setColour (id, colour);

    for (size_t i = 0; i < std::size (folderIcons); ++i)
    {
        auto resource = findBuiltInResource (folderIconFiles[i]);

        if (resource.data != nullptr)
            folderIcons[i] = juce::ImageCache::getFromMemory (resource.data, (int) resource.size);
    }
}

CorvelLookAndFeel::~CorvelLookAndFeel() = default;

juce::Typeface::Ptr CorvelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Fonts made by name never reach the system's fonts: fontconfig lists no face loaded from
    // memory, so a bolded or restyled embedded font would otherwise turn into a system face,
    // and the monospaced placeholder into a proportional one.
    const auto name = font.getTypefaceName();

    if (name == juce::Font::getDefaultMonospacedFontName() || name == monoFamily)
        return monoFont.getTypefacePtr();

    if (name == sansFamily || name == juce::Font::getDefaultSansSerifFontName())
        return font.isBold() ? boldFont.getTypefacePtr() : regularFont.getTypefacePtr();

    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Font CorvelLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return regularFont.withHeight (juce::jmin (15.0f, 0.6f * (float) buttonHeight));
}

juce::Font CorvelLookAndFeel::getPopupMenuFont()
{
    return regularFont.withHeight (juce::jmax (11.0f, (float) editorHeight / 35.0f));
}

juce::Font CorvelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return monoFont.withHeight (juce::jmax (11.0f, (float) editorHeight / 35.0f));
}

juce::Font CorvelLookAndFeel::getLabelFont (juce::Label& label)
{
    // A slider's text box is mono whatever its own properties say.
    const auto height = label.getFont().getHeight();

    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
        return monoFont.withHeight (height);

    return (label.getProperties()["bold"] ? boldFont : regularFont).withHeight (height);
}

juce::Image CorvelLookAndFeel::getFolderIcon (int style) const
{
    return juce::isPositiveAndBelow (style, (int) std::size (folderIcons)) ? folderIcons[style] : juce::Image();
}

void CorvelLookAndFeel::drawFilledPathButton (juce::Graphics& g, FilledPathButton& button, bool highlighted, bool down,
                                              juce::BorderSize<int> insets)
{
    const int w = button.getWidth(), h = button.getHeight();
    const int mx = juce::jmax (w / 4, juce::jmin (juce::roundToInt (0.3f * (float) w), 3));
    const int my = juce::jmax (h / 4, juce::jmin (juce::roundToInt (0.3f * (float) h), 3));

    juce::Rectangle<float> area ((float) (insets.getLeft() + mx), (float) (insets.getTop() + my),
                                 (float) (juce::jmax (0, w - 2 * mx) - insets.getLeftAndRight()),
                                 (float) (juce::jmax (0, h - 2 * my) - insets.getTopAndBottom()));

    auto shrink = [&area] (float dx, float dy)
    {
        area = { area.getX() + dx, area.getY() + dy, juce::jmax (0.0f, area.getWidth() - 2.0f * dx),
                 juce::jmax (0.0f, area.getHeight() - 2.0f * dy) };
    };

    if (button.getComponentEffect() != nullptr)
        shrink (2.0f, 2.0f);

    const bool on = button.getToggleState();

    if (on)
        shrink (0.04f * area.getWidth(), 0.04f * area.getHeight());

    const bool over = button.isEnabled() && highlighted;
    const auto& path = on || down ? button.onPath : (over ? button.overPath : button.normalPath);
    auto colour = button.findColour (on || down ? FilledPathButton::pathOnColourId
                                                : (over ? FilledPathButton::pathOverColourId : FilledPathButton::pathColourId));

    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));

    auto transform = path.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f
                         ? juce::AffineTransform()
                         : path.getTransformToScaleToFit (area, true, juce::Justification::centred);

    g.setColour (colour);
    g.fillPath (path, transform);
}

// The framework widgets below draw and lay themselves out through these once they exist;
// until then there is nothing to place or paint.
void CorvelLookAndFeel::layoutConfirmDialog (ConfirmDialogComponent&, juce::Label&, juce::TextButton&, juce::TextButton&) {}
void CorvelLookAndFeel::drawPluginFooter (juce::Graphics&, PluginFooterComponent&, juce::TextButton&, juce::TextButton&) {}
void CorvelLookAndFeel::layoutPluginFooter (PluginFooterComponent&, juce::Component&, juce::Button&, juce::TextButton&,
                                            juce::TextButton&, juce::Button&, juce::Button&) {}
void CorvelLookAndFeel::drawPluginHeader (juce::Graphics&, PluginHeaderComponent&, juce::Button&, juce::Button&, juce::Button&,
                                          juce::Button&, juce::Button&, juce::Button&, juce::Button&) {}
void CorvelLookAndFeel::layoutPluginHeader (PluginHeaderComponent&, juce::Button&, juce::Button&, juce::Button&, juce::Button&,
                                            juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&,
                                            juce::Button&, juce::Button*) {}
void CorvelLookAndFeel::layoutSavePresetForm (SavePresetComponent&, juce::Label&, juce::TextEditor&, juce::Label&,
                                              juce::TextEditor&, juce::Label&, juce::TextEditor&, juce::TextButton&,
                                              juce::TextButton&, juce::TextButton&, juce::Label&, PresetsBanksTreeComponent*) {}
void CorvelLookAndFeel::layoutSavePresetReplacePanel (SavePresetComponent&, juce::Label&, juce::Label&, juce::TextButton&,
                                                      juce::TextButton&) {}
void CorvelLookAndFeel::layoutSavePresetNoBankPanel (SavePresetComponent&, juce::Label&, juce::Label&, juce::TextButton&) {}
int CorvelLookAndFeel::getCreateBankPanelHeight (SavePresetComponent&) { return 0; }
juce::Rectangle<int> CorvelLookAndFeel::getDraggableContentBounds (DraggableComponent& item) { return item.getLocalBounds(); }
void CorvelLookAndFeel::drawDraggableComponent (juce::Graphics&, DraggableComponent&, juce::Rectangle<int>) {}
void CorvelLookAndFeel::drawDraggableComponentOverChildren (juce::Graphics&, DraggableComponent&, juce::Rectangle<int>) {}
void CorvelLookAndFeel::drawDraggableComponentsSlot (juce::Graphics&, DraggableComponentsSlot&) {}
void CorvelLookAndFeel::layoutPresetsFreezer (PresetsFreezerComponent&, juce::Label&, ButtonsListBox&, juce::TextButton&,
                                              juce::TextButton&, juce::TextButton&, juce::TextButton&) {}
void CorvelLookAndFeel::drawPresetInfo (juce::Graphics&, PresetInfoComponent&) {}
void CorvelLookAndFeel::layoutPresetInfo (PresetInfoComponent&, juce::Label&, juce::Label&, juce::Label&, juce::Label&,
                                          juce::Label&, juce::Label&, juce::Label&, juce::Label&) {}
void CorvelLookAndFeel::layoutPresetsBrowser (PresetsBrowserTabbedComponent&, juce::TextEditor&, juce::Button&,
                                              juce::Drawable&, RecentPresetsTableComponent&) {}
void CorvelLookAndFeel::drawPresetsTableRowBackground (juce::TableListBoxModel&, juce::Graphics&, int, int, int, bool) {}
void CorvelLookAndFeel::setupPresetsTableHeader (PresetsTable&, juce::TableHeaderComponent&) {}
int CorvelLookAndFeel::getButtonsListBoxRowHeight (ButtonsListBox&) { return 0; }
}
