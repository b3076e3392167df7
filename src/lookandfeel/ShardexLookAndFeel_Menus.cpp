// The product look's popup menus, combo boxes and labels.

#include "lookandfeel/ShardexLookAndFeel.h"
#include "controls/PluginSliderControl.h"
#include "controls/TooltipDisplayComponent.h"
#include "core/ThreadRules.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/PopupMenuDrawing.h"
#include "lookandfeel/SliderStyles.h"

namespace
{
/** The part of the text after the last occurrence of the separator, or the whole text. */
juce::String afterLast (const juce::String& text, const juce::String& separator)
{
    const int index = text.lastIndexOf (separator);
    return index < 0 ? text : text.substring (index + separator.length());
}

/** The text with each pair's first string replaced by its second, in order. */
juce::String replaceAll (juce::String text, std::initializer_list<std::pair<juce::String, juce::String>> replacements)
{
    for (auto& [from, to] : replacements)
        text = text.replace (from, to);

    return text;
}

/** The box whose text the label shows, or null: a box's label is its own child, so no walk up
    the whole tree is needed for every other label drawn. */
juce::ComboBox* boxShowing (juce::Label& label)
{
    return dynamic_cast<juce::ComboBox*> (label.getParentComponent());
}
}

juce::String ShardexLookAndFeel::getMenuItemDisplayText (const juce::String& text)
{
    return afterLast (text, " > ").replace ("MainOutput", "Output");
}

juce::String ShardexLookAndFeel::shortenComboBoxText (const juce::String& text)
{
    jassert (corvel::threadrules::isMessageThread());

    // A destination's name comes in the interface language (see DestinationNameTranslation):
    // the parts shortened here are looked for as that language writes them.
    const auto inputFilter = TRANS ("Input Filter") + " > ", outputFilter = TRANS ("Output Filter") + " > ";

    if (text.contains ("Filter") || text.startsWith (inputFilter) || text.startsWith (outputFilter))
        return replaceAll (text, { { inputFilter, TRANS ("In Filt") + " " }, { outputFilter, TRANS ("Out Filt") + " " },
                                   { "Comb", "CB" }, { "Lowpass", "LP" }, { "Hipass", "HP" }, { "Bandpass", "BP" } });

    // A step level ("SEQ 1 - Steps > Step 3") shows its sequencer and its step ("SEQ1 Step3").
    const auto steps = TRANS ("SEQ %1% - Steps").fromFirstOccurrenceOf ("%1% - ", false, false);
    const auto step = TRANS ("Step %1%").upToFirstOccurrenceOf ("%1%", false, false);

    auto shortened = replaceAll (text, { { "Panning", "Pan" }, { "MainOutput", "Output" }, { "LFO ", "LFO" },
                                         { "MACRO ", "MAC" }, { "Macro ", "MAC" }, { "ENV ", "ENV" }, { "SEQ ", "SEQ" },
                                         { " - " + steps + " > " + step, " " + step.trimEnd() }, { " - ", " " } });
    const auto rest = shortened.fromFirstOccurrenceOf (" > ", false, false);
    return rest.isNotEmpty() ? rest : shortened;
}

//==============================================================================
void ShardexLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool separator,
                                            bool active, bool highlighted, bool ticked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (icon != nullptr)
    {
        CorvelFlatLookAndFeel::drawPopupMenuItem (g, area, separator, active, highlighted, ticked, hasSubMenu, text,
                                                  shortcutText, icon, textColour);
        return;
    }

    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (separator)
    {
        const int t = juce::jmin (h / 2 - 1, h);
        g.setColour (findColour (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        g.fillRect (x + 2, y + t, juce::jmax (0, w - 4), juce::jmin (1, h - t));
        return;
    }

    auto plainText = findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    auto highlightedBackground = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    const bool tickedItem = ticked && ! hasSubMenu;

    if (textColour != nullptr)
    {
        // An item in a colour of its own (a module's) still reads on the menu: as much
        // contrast as the look's text buttons keep, on the band a highlighted item has.
        auto behind = findColour (juce::PopupMenu::backgroundColourId);

        if (highlighted)
            behind = behind.overlaidWith (textColour->withAlpha ((juce::uint8) 0x33));

        if (! tickedItem)
            plainText = corvel::withContrastAtLeast (*textColour, behind, textContrast);

        if (highlighted || ticked)
            highlightedBackground = *textColour;
    }

    const juce::Rectangle<int> inner (x + 1, y + 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    const int s = (int) (0.4f * (float) h);
    int shift = 0;

    if (tickedItem)
    {
        g.setColour (highlightedBackground);
        g.fillRect (inner);
    }

    if (highlighted || (ticked && hasSubMenu))
    {
        if (highlighted)
        {
            g.setColour (highlightedBackground.withAlpha ((juce::uint8) 0x33));
            g.fillRect (inner);
        }

        // An item with a submenu gets a bar at its left, and its text moves over.
        if (hasSubMenu)
        {
            g.setColour (highlightedBackground);
            g.fillRect (x + 1 + s / 4, y + 1, juce::jmax (0, s / 2), inner.getHeight());
            shift = s / 4;
        }
    }

    // The text shrinks to fit the item rather than being cut.
    const auto displayText = getMenuItemDisplayText (text);
    auto font = getPopupMenuFont();
    const int textWidth = (int) std::ceil (font.withHeight ((float) h).withHorizontalScale (1.0f)
                                               .getStringWidthFloat (displayText));
    const float fittedHeight = w < textWidth ? (float) (int) ((float) w / (float) textWidth * (float) h) : (float) h;
    font.setHeight (juce::jmin (fittedHeight, 0.75f * (float) h));
    g.setFont (font);

    const int left = juce::jmin (hasSubMenu ? s : s / 2, inner.getWidth());
    int remaining = inner.getWidth() - left;
    const auto colour = tickedItem ? highlightedText : plainText;
    const bool dimmed = ! active && ! ticked;

    auto setTextColour = [&]
    {
        g.setColour (colour);

        if (dimmed)
            g.setOpacity (0.4f);
    };

    if (hasSubMenu)
    {
        setTextColour();
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const int aw = juce::jmin ((int) a, remaining);
        const float ax = (float) (x + 1 + inner.getWidth() - aw);
        const float cy = (float) (y + 1 + inner.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle (ax, cy - a / 2.0f, ax, cy + a / 2.0f, ax + 0.6f * a, cy);
        g.fillPath (arrow);
        remaining -= aw;
    }

    setTextColour();
    const int room = juce::jmax (0, remaining - 3);
    const int indent = juce::jmin (shift, room);
    const juce::Rectangle<int> textBox (x + 1 + left + indent, inner.getY(), room - indent, inner.getHeight());
    g.drawFittedText (displayText, textBox, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutText.isNotEmpty())
    {
        g.setFont (font.withHeight (0.75f * font.getHeight()).withHorizontalScale (0.95f));
        g.drawText (shortcutText, textBox.toFloat(), juce::Justification::centredRight, true);
    }
}

juce::Colour ShardexLookAndFeel::getComboBoxBody (juce::ComboBox& box) const
{
    auto body = box.findColour (juce::ComboBox::backgroundColourId).withAlpha ((juce::uint8) 255);

    if (currentTheme != 0)
        body = body.brighter (0.6f);

    return body;
}

juce::Font ShardexLookAndFeel::getPopupMenuFont()
{
    return regularFont.withHeight (juce::jmax (11.0f, (float) editorWidth / 70.0f));
}

void ShardexLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool separator, int standardHeight,
                                                    int& idealWidth, int& idealHeight)
{
    const int s = juce::roundToInt (1.1f * (float) standardHeight);

    if (separator)
    {
        idealWidth = 50;
        idealHeight = s > 0 ? s / 4 : 5;
        return;
    }

    auto font = getPopupMenuFont();

    if (s > 0)
    {
        idealHeight = s;
        font.setHeight (0.75f * (float) s);
    }
    else
    {
        idealHeight = juce::roundToInt (1.1f * font.getHeight());
    }

    const int textWidth = (int) std::ceil (font.getStringWidthFloat (afterLast (text, " > ")));
    idealWidth = juce::jmax (3 * idealHeight, textWidth + idealHeight);
}

void ShardexLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool separator, int standardHeight,
                                                               int& idealWidth, int& idealHeight,
                                                               const juce::PopupMenu::Options& options)
{
    // Only a section heading asks without a standard height.
    if (standardHeight <= 0 && options.getStandardItemHeight() > 0)
        standardHeight = options.getStandardItemHeight();

    getIdealPopupMenuItemSize (text, separator, standardHeight, idealWidth, idealHeight);
}

void ShardexLookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                                const juce::String& name,
                                                                const juce::PopupMenu::Options& options)
{
    const int standardHeight = options.getStandardItemHeight();

    if (standardHeight <= 0)
    {
        drawPopupMenuSectionHeader (g, area, name);
        return;
    }

    // The font the items get: three quarters of their height (see getIdealPopupMenuItemSize).
    const int itemHeight = juce::roundToInt (1.1f * (float) standardHeight);
    corvel::drawMenuSectionHeader (*this, g, area, name, getPopupMenuFont().withHeight (0.75f * (float) itemHeight));
}

juce::Component* ShardexLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Inside the editor a menu is one of its children: no window of its own for hosts to lose.
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
        return corvel::LookRole::findParent (*target, corvel::LookRole::editor);

    return nullptr;
}

//==============================================================================
void ShardexLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    const bool over = enabled && box.isMouseOver (true);
    const float w = (float) width, h = (float) height;
    const float corner = std::floor (0.2f * h);

    // The light theme's body is brighter than the colour the box holds.
    auto body = box.findColour (juce::ComboBox::backgroundColourId).withAlpha ((juce::uint8) (enabled ? 255 : 128));

    if (currentTheme != 0)
        body = body.brighter (0.6f);

    g.setColour (body.contrasting (over ? 0.02f : 0.0f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    if (! box.isPopupActive() && over)
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), corner, 1.0f);
    }

    if (! corvel::ControlStyle::of (box).arrow)
        return;

    // A small chevron at the right end.
    int a = juce::roundToInt (0.3f * h);
    a += a % 2;
    const int aw = juce::roundToInt (1.5f * (float) a);
    const int top = (int) (0.5f * h - 0.1f * (float) a);
    const float left = (float) (width - aw);

    juce::Path chevron;
    chevron.startNewSubPath (left + 0.5f, (float) top);
    chevron.lineTo (left + (float) (a / 2), (float) (top + (int) (0.4f * (float) a)));
    chevron.lineTo (left + (float) a - 0.5f, (float) top);

    g.setColour (box.findColour (over ? juce::ComboBox::outlineColourId : juce::ComboBox::arrowColourId)
                     .withAlpha ((juce::uint8) (enabled ? 255 : 0x33)));
    g.strokePath (chevron, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ShardexLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth(), h = box.getHeight();
    const auto style = corvel::ControlStyle::of (box);

    label.setBounds (1, 0, style.arrow ? w - h / 2 : w, h);
    label.setFont (getComboBoxFont (box));
    // A box whose names a translation makes longer narrows them that far before it cuts them.
    label.setMinimumHorizontalScale (style.minimumTextScale);

    if (style.textAlignment == corvel::ControlStyle::TextAlignment::centred)
        label.setJustificationType (juce::Justification::centred);
    else if (style.textAlignment == corvel::ControlStyle::TextAlignment::right)
        label.setJustificationType (juce::Justification::centredRight);

    label.setBorderSize ({ 0, juce::roundToInt (0.1f * (float) h), 0, 0 });
}

juce::PopupMenu::Options ShardexLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A box of many items (a connection row's sources) lists them in columns.
    if (const int columns = corvel::ControlStyle::of (box).menuColumns; columns > 0)
        return juce::PopupMenu::Options()
            .withTargetComponent (&box)
            .withItemThatMustBeVisible (box.getSelectedId())
            .withMinimumWidth (box.getWidth())
            .withMinimumNumColumns (columns)
            .withStandardItemHeight (label.getHeight());

    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label);
}

//==============================================================================
void ShardexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth(), h = label.getHeight();
    const auto style = corvel::ControlStyle::of (label);
    const float corner = style.cornerSize;
    const auto& rounded = style.roundedCorners;

    juce::Path background;
    background.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, corner, corner, rounded.topLeft, rounded.topRight,
                                    rounded.bottomLeft, rounded.bottomRight);
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillPath (background);

    const bool enabled = label.isEnabled();
    const auto frame = juce::Rectangle<float> ((float) w, (float) h);

    if (label.isBeingEdited() && enabled)
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (frame, 1.0f);
        return;
    }

    // A slider's value brightens while the slider is under the mouse or dragged.
    const float alpha = enabled ? 1.0f : 0.5f;
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    const float brighten = enabled && ! label.isBeingEdited() && slider != nullptr && slider->isMouseOverOrDragging (true)
                               ? 0.5f
                               : 0.0f;

    auto text = label.getText();
    auto colour = label.findColour (juce::Label::textColourId);

    // A box's text (a connection's destination in its module's colour) reads on the box's body
    // as the look's text buttons read on theirs; a switched-off box dims it from there.
    if (auto* box = boxShowing (label))
    {
        text = shortenComboBoxText (text);
        colour = corvel::withContrastAtLeast (colour, getComboBoxBody (*box), textContrast);
    }

    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (colour.withMultipliedAlpha (alpha).brighter (brighten));
    // Squashed only as far as the label allows (a caption that a longer translation fills).
    const float squash = label.getMinimumHorizontalScale() > 0.0f ? label.getMinimumHorizontalScale() : 1.0f;
    g.setFont (font);
    g.drawFittedText (text, area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), squash);

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (frame, 1.0f);
}

juce::Font ShardexLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = CorvelFlatLookAndFeel::getLabelFont (label);
    const auto style = corvel::ControlStyle::of (label);
    const float h = (float) label.getHeight();

    if (const float height = style.fontHeight; height > 0.0f)
        return font.withHeight (height);

    // A slider's value text.
    if (auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        const auto sliderStyle = slider->getSliderStyle();

        if (corvel::sliderStyles::isHorizontal (sliderStyle))
            return font.withHeight (0.9f * h);

        if (corvel::sliderStyles::isVertical (sliderStyle))
            return font.withHeight (0.95f * font.getHeight());

        return font;
    }

    bool clicksOnLabel = false, clicksOnChildren = false;
    label.getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);

    // A labelled slider's caption and the tooltip line keep the flat look's font.
    if (clicksOnLabel && label.findParentComponentOfClass<qz::PluginSliderControl>() != nullptr)
        return font;

    if (label.findParentComponentOfClass<corvel::TooltipDisplayComponent>() != nullptr)
        return font;

    // A sign that of the embedded faces only the mono one has (the LFO's Greek phi).
    if (style.monospaced)
        return monoFont.withHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight()));

    if (boxShowing (label) != nullptr)
        return font.withHeight (0.75f * h);

    return (style.bold ? boldFont : regularFont).withHeight (0.8f * h);
}
