/*
 * Paints the flat look, with colours loaded from the flat colour table in the constructor. Fades
 * come from the component animator found for each widget, through getHoverAmount and the
 * animator's down and up progress. A widget without an animator is drawn in its end state, hovered
 * or not by JUCE's flags. Per-control choices such as text shrinking, font scale and icon turns
 * are read from the ControlStyle on the widget itself. A widget shown frozen swaps the accent for
 * the frozen accent.
 */
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "controls/FreezableParamWidget.h"
#include "controls/TooltipDisplayComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/FlatColourTable.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
namespace
{
    /** The rectangle reduced on every side, never below zero size. */
    juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float inset)
    {
        // Each side moves in by the inset, so each size drops by twice it, clamped at zero: a
        // 10-wide rectangle inset by 6 gets x + 6 and width 0, not -2.
        return { r.getX() + inset, r.getY() + inset, juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                 juce::jmax (0.0f, r.getHeight() - 2.0f * inset) };
    }

    /** An alpha from 0 to 255 that follows a fade exactly at both ends. */
    juce::uint8 alphaOfFade (float amount)
    {
        // The explicit ends keep amounts outside 0 to 1 from wrapping in the byte cast (1.2 would
        // round to 306); midway, 0.5 gives 128.
        return amount <= 0.0f ? 0 : (amount >= 1.0f ? 255 : (juce::uint8) juce::roundToInt (255.0f * amount));
    }

    // A disabled widget is drawn at half alpha.
    float getEnabledAlpha (const juce::Component& c) { return c.isEnabled() ? 1.0f : 0.5f; }
}

CorvelFlatLookAndFeel::CorvelFlatLookAndFeel()
{
    // Loads every id of the flat table into this look's colour set.
    for (auto& [id, colour] : getFlatColourTable())
        setColour (id, colour);
}

CorvelFlatLookAndFeel::~CorvelFlatLookAndFeel() = default;

float CorvelFlatLookAndFeel::getHoverAmount (const juce::Component& c, bool mouseOverFallback)
{
    const bool enabled = c.isEnabled();

    // The animator's fade takes the place of JUCE's flag, and it also reads 0 for a disabled
    // widget, as the fallback does.
    if (auto* animator = findComponentAnimator (c))
        return animator->getHoverProgress (enabled);

    return enabled && mouseOverFallback ? 1.0f : 0.0f;
}

juce::Colour CorvelFlatLookAndFeel::findAccent (const juce::Component& c, const juce::LookAndFeel& colourSource)
{
    return colourSource.findColour (FreezableParamWidget::isShownFrozen (c) ? colourIds::frozenAccent : colourIds::accent);
}

//==============================================================================
void CorvelFlatLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // Filled before the empty-thumb check, so a bar with nothing to scroll still shows its track.
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId, true));

    if (thumbSize <= 0)
        return;

    // The thumb sits a quarter of the bar's thickness in from each side: a 12-pixel bar gives m =
    // 3 and a 6-pixel thumb, whose corner of 3 rounds its ends fully.
    const int m = juce::roundToInt (0.25f * (float) (vertical ? width : height));
    const auto thumb = vertical ? juce::Rectangle<int> (x + m, thumbStart + m, width - 2 * m, thumbSize - 2 * m)
                                : juce::Rectangle<int> (thumbStart + m, y + m, thumbSize - 2 * m, height - 2 * m);
    const float across = (float) (vertical ? width - 2 * m : height - 2 * m);

    auto colour = bar.findColour (juce::ScrollBar::thumbColourId, true);

    // Hovered or pressed, the thumb's alpha is multiplied by 2.7 with no hover, rising to 3 at
    // full hover.
    if (isMouseOver || isMouseDown)
        colour = colour.withMultipliedAlpha (3.0f * (0.9f + 0.1f * getHoverAmount (bar, isMouseOver)));

    g.setColour (colour);
    g.fillRoundedRectangle (thumb.toFloat(), across / 2.0f);
}

void CorvelFlatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    const auto* animator = findComponentAnimator (button);

    // Paints nothing at rest. It paints only while the pointer is over the button itself (not a
    // child) or while a transition still runs, so a fade-out keeps drawing after the pointer has
    // left.
    if (! button.isMouseOver (false) && (animator == nullptr || animator->getState() == ComponentMouseAnimator::idle))
        return;

    // Taken from the button's own colours, not its parents'; a transparent colour turns the body
    // off.
    const auto colour = button.findColour (juce::TextButton::buttonColourId, false);

    if (colour.isTransparent())
        return;

    const auto alpha = alphaOfFade (getHoverAmount (button, highlighted));
    const float width = (float) button.getWidth(), height = (float) button.getHeight();
    // A quarter of the height, at most 3 pixels: 8 high gives 2, 30 high gives 3.
    const float corner = juce::jmin (0.25f * height, 3.0f);

    // Fill and outline are the button colour pushed slightly towards contrast, a little less while
    // pressed, and both fade in with the hover.
    g.setColour (colour.contrasting (down ? 0.01f : 0.02f).withAlpha (alpha));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, corner);

    const float inset = getLineInset();
    g.setColour (colour.contrasting (down ? 0.13f : 0.18f).withAlpha (alpha));
    g.drawRoundedRectangle (inset, inset, juce::jmax (0.0f, width - 2.0f * inset), juce::jmax (0.0f, height - 2.0f * inset),
                            corner, getLineThickness());
}

float CorvelFlatLookAndFeel::getShrinkToFit (const juce::TextButton& button, float height) const
{
    // A button whose style keeps its text size answers 1.
    if (! ControlStyle::of (button).shrinksLongText)
        return 1.0f;

    // The text is measured at the full button height, unsquashed; the ratio is the share of that
    // height that fits the width. A 60-wide button with 80 pixels of text gives 0.75, and a button
    // not laid out yet (width 0) with some text gives 0.
    const auto textWidth = (int) std::ceil (regularFont.withHeight (height).withHorizontalScale (1.0f)
                                                .getStringWidthFloat (button.getButtonText()));
    return button.getWidth() < textWidth ? (float) button.getWidth() / (float) textWidth : 1.0f;
}

juce::Font CorvelFlatLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Long texts get a smaller font rather than being squashed, unless the button keeps its own.
    // The tabs of one switch (buttons of one radio group side by side) share the size that
    // fits the longest of their words, so that no word of a switch reads smaller than another.
    auto shrink = getShrinkToFit (button, (float) buttonHeight);

    // Only visible, laid-out siblings of the same non-zero radio group count, so a hidden or
    // unlaid tab cannot pull the shared size down.
    if (const int group = button.getRadioGroupId(); group != 0)
        if (auto* parent = button.getParentComponent())
            for (auto* sibling : parent->getChildren())
                if (auto* tab = dynamic_cast<juce::TextButton*> (sibling);
                    tab != nullptr && tab != &button && tab->getRadioGroupId() == group && tab->isVisible()
                    && tab->getWidth() > 0)
                    shrink = juce::jmin (shrink, getShrinkToFit (*tab, (float) buttonHeight));

    // 0.8 of the height, at least 8 pixels for a word to read, but never more than the height
    // that fits the text into the width, nor more than the button is high: near the editor's
    // smallest size a button is lower than 8 pixels, or too narrow for its word at 8, and the
    // text would spill over its edges. A button not laid out yet has no width to fit: it
    // measures its text at the least size, which the layouts that fit buttons to their texts
    // start from.
    const auto height = shrink < 1.0f ? (float) (int) (shrink * (float) buttonHeight) : (float) buttonHeight;
    // Traced: height 20 and shrink 0.75 give 15, so the font is 0.8 x 15 = 12. Height 10 and
    // shrink 0.5 give 5; the floor of 8 would spill, so the cap makes it 5. Width 0 gives shrink 0
    // and height 0, the cap becomes the full height, and the font is 8.
    const auto most = button.getWidth() > 0 ? height : (float) buttonHeight;
    return regularFont.withHeight (juce::jmin (juce::jmax (0.8f * height, 8.0f), most));
}

juce::Colour CorvelFlatLookAndFeel::getTextButtonTextColour (juce::TextButton& button, bool highlighted, bool down)
{
    // A press shows the "on" text colour even on a button that is not toggled.
    const bool on = button.getToggleState() || down;
    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId, true);

    // Hover brightens only the "off" text.
    if (! on && highlighted)
        colour = colour.brighter (0.4f);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    return colour;
}

void CorvelFlatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    g.setColour (getTextButtonTextColour (button, highlighted, down));
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // At most two lines at a horizontal scale of 1, so text that still does not fit is never
    // squashed.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, 2,
                      1.0f);
}

void CorvelFlatLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                         float h, bool ticked, bool, bool highlighted, bool down)
{
    // JUCE's enabled flag goes unread here; drawFlatTickBox takes enablement from the component.
    drawFlatTickBox (g, component, *this, { x, y, w, h }, highlighted, ticked, down);
}

void CorvelFlatLookAndFeel::drawFlatTickBox (juce::Graphics& g, juce::Component& component,
                                             juce::LookAndFeel& colourSource, juce::Rectangle<float> area,
                                             bool isHighlighted, bool isTicked, bool isDown)
{
    const bool enabled = component.isEnabled();
    const float alpha = getEnabledAlpha (component);
    // A unit of an eighth of the width sets three nested layers: the frame half a unit in, the
    // base one unit in and the centre two units in. A 16-wide box gives u = 2, so squares of 14,
    // 12 and 8 pixels, all with corner 4.
    const float u = area.getWidth() / 8.0f, corner = 2.0f * u;
    const bool frozen = FreezableParamWidget::isShownFrozen (component);

    auto colour = [&] (int id) { return colourSource.findColour (id).withAlpha (alpha); };
    // A frozen widget shows its frozen accent in both the frame and the check.
    const auto frame = colour (frozen ? colourIds::frozenAccent : colourIds::trackColour);
    const auto check = colour (frozen ? colourIds::frozenAccent : colourIds::accent);

    g.setColour (frame);
    g.fillRoundedRectangle (shrunk (area, u / 2.0f), corner);
    // The base layer keeps full alpha even when disabled.
    g.setColour (colourSource.findColour (colourIds::baseColour));
    g.fillRoundedRectangle (shrunk (area, u), corner);

    const auto centre = shrunk (area, 2.0f * u);
    g.setColour (colour (isHighlighted ? colourIds::trackColour : colourIds::tickBoxCentre));
    g.fillRoundedRectangle (centre, corner);

    // The check grows in over the press that ticked the box, or shrinks away after an untick.
    auto* button = dynamic_cast<juce::Button*> (&component);
    const bool togglesOnClick = button != nullptr && button->getClickingTogglesState();
    // Without an animator, an enabled box held down shows no check, and any other box shows it at
    // full size.
    float progress = enabled && isDown ? 0.0f : 1.0f;

    // A button that toggles on click follows the press; any other component follows the release.
    if (auto* animator = findComponentAnimator (component))
        progress = togglesOnClick ? animator->getDownProgress (enabled) : animator->getUpProgress (enabled);

    // An unticked box stops drawing once the shrinking check would be under a fifth of the centre
    // (progress above 0.8).
    if (progress > 0.8f && ! isTicked)
        return;

    // Ticked, the check grows with progress; unticked, it shrinks. Progress 0.5 leaves an unticked
    // check at half size.
    const float scale = isTicked ? progress : 1.0f - progress;
    g.setColour (isHighlighted && enabled ? check.brighter (0.4f) : check);
    g.fillRoundedRectangle (centre.withSizeKeepingCentre (centre.getWidth() * scale, centre.getHeight() * scale), corner);
}

void CorvelFlatLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted,
                                                bool down)
{
    const bool toggled = button.getToggleState();
    const auto background = button.findColour (down || toggled ? juce::DrawableButton::backgroundOnColourId
                                                               : juce::DrawableButton::backgroundColourId,
                                               false);
    drawButtonBackground (g, button, background, highlighted, down);

    if (button.getStyle() != juce::DrawableButton::ImageAboveTextLabel)
        return;

    // A quarter of the height, at most 16 pixels: 40 high gives 10, 100 high gives 16. A very low
    // button rounds to 0 and gets no text.
    const int textHeight = juce::jmin (juce::roundToInt (0.25f * (float) button.getHeight()), 16);

    if (textHeight <= 0)
        return;

    auto colour = button.findColour (toggled ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.4f);

    g.setFont ((float) textHeight);
    g.setColour (colour);
    // The label runs along the bottom, 2 pixels in from each side and 1 above the bottom edge.
    g.drawFittedText (button.getButtonText(), 2, button.getHeight() - textHeight - 1, button.getWidth() - 4, textHeight,
                      juce::Justification::centred, 1);
}

// Text editors get no outline in this look.
void CorvelFlatLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

int CorvelFlatLookAndFeel::getPopupMenuBorderSize()
{
    return 1;
}

//==============================================================================
void CorvelFlatLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    g.setColour (label.findColour (juce::Label::backgroundColourId, false));
    g.fillRect (bounds);

    // While the label is being edited, its editor shows the text. Only the background and, when
    // enabled, an outline are drawn here.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
            g.drawRect (bounds.toFloat(), 1.0f);
        }

        return;
    }

    // A disabled label fades to 0.4, text and outline alike.
    const float alpha = label.isEnabled() ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (bounds);

    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    // As many lines as the font's height fits into the text area, but at least 2: a 50-pixel area
    // with a 14-pixel font allows 3.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                      juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight())), 1.0f);

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (bounds.toFloat(), 1.0f);
}

juce::Font CorvelFlatLookAndFeel::getLabelFont (juce::Label& label)
{
    // The style is read from the label itself, not from the slider or tooltip display that holds
    // it.
    const auto style = ControlStyle::of (label);
    const float scale = style.fontScale;
    const float height = (float) label.getHeight();

    // A slider's value label keeps its own typeface, at 0.7 of its height, or of its width when
    // the style asks: a 20-pixel label gives 14 pixels at scale 1.
    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
    {
        const float side = style.fontFromWidth ? (float) label.getWidth() : height;
        return label.getFont().withHeight (side * 0.7f * scale);
    }

    // Labels inside a tooltip display get 0.6 of their height.
    if (label.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr)
        return label.getFont().withHeight (height * 0.6f * scale);

    return (style.bold ? boldFont : regularFont).withHeight (height * 0.7f * scale);
}

//==============================================================================
int CorvelFlatLookAndFeel::getTabButtonOverlap (int)
{
    return 1;
}

void CorvelFlatLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                           bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto background = button.getTabBackgroundColour();
    float textDivisor = 1.0f;

    // The selected tab keeps its colour. Other tabs brighten by up to 0.2 with the hover, and
    // their text is divided by up to 1.5, which darkens it.
    if (button.getToggleState())
    {
        g.setColour (background);
    }
    else
    {
        const float hover = getHoverAmount (button, isMouseOver);
        g.setColour (background.brighter (0.2f * hover));
        textDivisor = 1.0f + 0.5f * hover;
    }

    g.fillRect (activeArea);

    // Outlines on every side but the one facing the content.
    const float t = getLineThickness();
    // Each strip is removed from the rectangle as it is drawn, so the side strips start below the
    // top one and no corner is painted twice.
    auto strips = activeArea.toFloat();
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));

    // Traced for tabs at the top: the top, left and right strips are drawn, and the bottom, which
    // faces the content, is not.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (strips.removeFromTop (t));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (strips.removeFromBottom (t));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (strips.removeFromLeft (t));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (strips.removeFromRight (t));

    const auto textId = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                            : juce::TabbedButtonBar::tabTextColourId;
    auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>();
    // The bar's own colour is used when it sets one, else this look's. Its alpha is then 0.3 when
    // disabled, 1 under the pointer or pressed, and 0.8 otherwise.
    auto text = bar != nullptr && bar->isColourSpecified (textId) ? bar->findColour (textId) : findColour (textId);

    // Hovered background tabs get darker text.
    text = withChannelsDivided (text, textDivisor)
               .withMultipliedAlpha (! button.isEnabled() ? 0.3f : (isMouseOver || isMouseDown ? 1.0f : 0.8f));

    drawTabText (button, g, text);
}

juce::Colour CorvelFlatLookAndFeel::withChannelsDivided (juce::Colour colour, float divisor)
{
    // Truncates: 200 divided by 1.5 gives 133, and a divisor of 1 leaves the colour unchanged.
    // Alpha is kept.
    auto divided = [divisor] (juce::uint8 channel) { return (juce::uint8) (int) ((float) channel / divisor); };
    return juce::Colour (divided (colour.getRed()), divided (colour.getGreen()), divided (colour.getBlue()),
                         colour.getAlpha());
}

void CorvelFlatLookAndFeel::drawTabText (juce::TabBarButton& button, juce::Graphics& g, juce::Colour text)
{
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto area = button.getTextArea().toFloat();
    float length = area.getWidth(), depth = area.getHeight();

    // On a vertical bar the text runs along the tab's height, so the layout is made with length
    // and depth swapped and then turned into place.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, text, layout);

    juce::AffineTransform transform;

    // Tabs at the left turn a quarter left and start at the area's bottom-left, so the text reads
    // upwards. Tabs at the right turn a quarter right from the top-right and read downwards.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        transform = transform.rotated (-juce::MathConstants<float>::halfPi).translated (area.getX(), area.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        transform = transform.rotated (juce::MathConstants<float>::halfPi).translated (area.getRight(), area.getY());
    else
        transform = transform.translated (area.getX(), area.getY());

    g.addTransform (transform);
    layout.draw (g, { length, depth });
}

void CorvelFlatLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    const float t = getLineThickness(), width = (float) w, height = (float) h;
    juce::Rectangle<float> line;

    // One line along the bar's edge that faces the content; tabs at the top get it along the
    // bottom. Any other orientation leaves the rectangle empty, so nothing is filled.
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:    line = { 0.0f, height - t, width, t }; break;
        case juce::TabbedButtonBar::TabsAtBottom: line = { 0.0f, 0.0f, width, t }; break;
        case juce::TabbedButtonBar::TabsAtLeft:   line = { width - t, 0.0f, t, height }; break;
        case juce::TabbedButtonBar::TabsAtRight:  line = { 0.0f, 0.0f, t, height }; break;
        default: break;
    }

    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    g.fillRect (line);
}

//==============================================================================
void CorvelFlatLookAndFeel::drawFilledPathButton (juce::Graphics& g, FilledPathButton& button, bool highlighted,
                                                  bool down, juce::BorderSize<int> insets)
{
    const int w = button.getWidth(), h = button.getHeight();
    // Margins of a tenth of each side, at most 3 pixels: 20 wide gives 2, 60 wide gives 3. The
    // given insets come off after the margins.
    const int mx = juce::jmin (juce::roundToInt (0.1f * (float) w), 3);
    const int my = juce::jmin (juce::roundToInt (0.1f * (float) h), 3);
    juce::Rectangle<float> area ((float) (mx + insets.getLeft()), (float) (my + insets.getTop()),
                                 (float) (juce::jmax (0, w - 2 * mx) - insets.getLeftAndRight()),
                                 (float) (juce::jmax (0, h - 2 * my) - insets.getTopAndBottom()));

    const bool enabled = button.isEnabled();
    // The icon grows from 90 % to full size as the hover fades in; hover 0.5 draws it at 95 % of
    // the area.
    const float hover = getHoverAmount (button, highlighted);

    // The icon grows from 90 % to full size as the hover fades in.
    if (hover != 1.0f)
        area = area.withSizeKeepingCentre (area.getWidth() * (0.9f + 0.1f * hover),
                                           area.getHeight() * (0.9f + 0.1f * hover));

    // "On" means toggled, or held down on a button that does not toggle on click, so a momentary
    // button lights only while pressed.
    const bool on = button.getToggleState() || (down && ! button.getClickingTogglesState());
    juce::Colour colour;

    if (on)
        colour = FreezableParamWidget::isShownFrozen (button) ? button.findColour (colourIds::frozenAccent)
                                                             : button.findColour (FilledPathButton::pathOnColourId);
    else
        colour = button.findColour (FilledPathButton::pathColourId)
                     .interpolatedWith (button.findColour (FilledPathButton::pathOverColourId), hover);

    if (! enabled)
        colour = colour.withMultipliedAlpha (0.5f);

    // The over path shows only on an enabled button; an "on" button always uses the on path.
    const auto& path = on ? button.onPath : (highlighted && enabled ? button.overPath : button.normalPath);
    auto fitted = fitInto (path, area);

    // An icon with no area to go into draws nothing rather than at its raw coordinates.
    if (! fitted)
        return;

    auto transform = *fitted;

    if (const auto style = ControlStyle::of (button); style.iconTurns != 0.0f)
    {
        const float turns = style.iconTurns;
        // Without an animator, the icon stays fully turned.
        float progress = 1.0f;

        if (auto* animator = findComponentAnimator (button))
            progress = style.turnsWhilePressed ? animator->getDownProgress (enabled) : animator->getHoverProgress (enabled);

        // Turns of 0.25 at hover 0.5 rotate the icon by 45 degrees about the area's centre.
        transform = transform.rotated (juce::MathConstants<float>::twoPi * (float) turns * progress, area.getCentreX(),
                                       area.getCentreY());
    }

    g.setColour (colour);
    g.fillPath (path, transform);

    // An "on" icon is also stroked with a 0.5 line, which thickens it slightly.
    if (on)
        g.strokePath (path, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      transform);
}
}
