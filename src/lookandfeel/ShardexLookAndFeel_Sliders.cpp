// The product look's sliders, knobs, bars, slider layouts and icon buttons.

#include "lookandfeel/ShardexLookAndFeel.h"
#include "controls/DraggableComponent.h"
#include "controls/FreezableParamWidget.h"
#include "controls/PluginMultiSliderControl.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/ShapeDrawing.h"
#include "lookandfeel/SliderStyles.h"

#include <optional>

using namespace corvel::sliderStyles;
using Rect = juce::Rectangle<int>;
using corvel::ControlStyle;

namespace
{
/** What every slider drawing reads the same way: alpha, track tone, accent (frozen or not)
    and how much the value's far end brightens. */
struct SliderTones
{
    // Alpha is 255 for an enabled slider, otherwise the caller's value (128 for bars and thumbs,
    // 102 for knobs), and both track and accent take it. The accent switches to the frozen accent
    // while FreezableParamWidget shows the slider frozen. Brightening is 0.7 while the enabled
    // slider or a child is hovered or dragged, otherwise 0.15, and is halved in the light theme:
    // 0.35 or 0.075.
    SliderTones (const juce::Slider& slider, bool lightTheme, juce::uint8 alphaWhenDisabled)
        : alpha (slider.isEnabled() ? (juce::uint8) 255 : alphaWhenDisabled),
          track (slider.findColour (corvel::colourIds::trackColour).withAlpha (alpha)),
          accent (slider.findColour (corvel::FreezableParamWidget::isShownFrozen (slider) ? corvel::colourIds::frozenAccent
                                                                                         : corvel::colourIds::accent)
                      .withAlpha (alpha)),
          brightening ((slider.isEnabled() && slider.isMouseOverOrDragging (true) ? 0.7f : 0.15f)
                       * (lightTheme ? 0.5f : 1.0f))
    {
    }

    /** The value's gradient: the accent at the first point, brightened at the second. */
    juce::ColourGradient valueGradient (juce::Point<float> from, juce::Point<float> to) const
    {
        // A linear gradient, not radial, so its brightest point sits wherever the caller puts
        // `to`; every caller puts it at the thumb's end of the value.
        return { accent, from, accent.brighter (brightening), to, false };
    }

    // Must stay declared before track and accent: their initialisers read alpha, and members are
    // set up in declaration order.
    juce::uint8 alpha;
    juce::Colour track, accent;
    // The amount handed to Colour::brighter for the value's bright end and for thumbs.
    float brightening;
};

/** The hover fade of the widget's animator, or `fallback` when it has none. */
float hoverOf (const juce::Component& c, float fallback)
{
    const auto* animator = corvel::findComponentAnimator (c);
    // The progress depends on the enabled state, so a disabled widget can report a different fade
    // than an enabled one.
    return animator != nullptr ? animator->getHoverProgress (c.isEnabled()) : fallback;
}
}

//==============================================================================
int ShardexLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Inside the editor every slider's proportions follow the editor's width, not its own size.
    if (auto* editor = corvel::LookRole::findParent (slider, corvel::LookRole::editor))
        return juce::roundToInt ((float) editor->getWidth() * (isRotary (slider.getSliderStyle()) ? 0.003f : 0.0025f));

    // Outside the editor (a detached component), the flat look's own radius applies.
    return CorvelFlatLookAndFeel::getSliderThumbRadius (slider);
}

namespace
{
/** Track thickness and resting thumb radius of a linear slider, ring thickness of a knob:
    thinner inside a tile of the drag-to-reorder grid. */
int trackThickness (juce::LookAndFeel& look, juce::Slider& slider)
{
    // Only linear sliders count as in a tile; a knob in a tile keeps its normal ring.
    const bool inTile = ! isRotary (slider.getSliderStyle())
                        && slider.findParentComponentOfClass<corvel::DraggableComponent>() != nullptr;
    // For example, a radius of 4 gives 0.7 × 4 = 2.8, so 3 px; in a tile it gives 0.6 × 4 = 2.4,
    // so 2 px. The jmax keeps at least one pixel when the radius rounds to 0.
    return juce::jmax (1, juce::roundToInt ((inTile ? 0.6f : 0.7f) * (float) look.getSliderThumbRadius (slider)));
}
}

// Only bar styles are drawn here: the whole bar is the value display, with no separate thumb.
void ShardexLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    if (! isBar (style))
    {
        // Non-bar linear sliders use LookAndFeel_V3's drawing, which calls the background and
        // thumb overrides below.
        LookAndFeel_V3::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // A multi-slider highlights the bar being dragged, or the hovered one while nothing is.
    float highlight = 0.0f;
    // Set only in the branch where no button is down, so a pressed bar in a multi-slider brightens
    // its value but not its background.
    bool inMultiSlider = false;

    // The true argument also counts a press on a child, such as the bar's text box.
    if (slider.isMouseButtonDown (true))
    {
        highlight = 0.5f;
    }
    else if (auto* row = slider.findParentComponentOfClass<qz::PluginMultiSliderControl>())
    {
        inMultiSlider = true;
        // A bar being dragged wins over the hovered one; a negative dragged index means no drag.
        const int index = row->getDraggedIndex() >= 0 ? row->getDraggedIndex() : row->getHoveredIndex();

        // Both the range check and the pointer comparison are needed, because the row's indices
        // refer to its own sliders and this bar must be the one at that index.
        if (row->isEnabled() && juce::isPositiveAndBelow (index, row->getNumSliders()) && row->getSlider (index) == &slider)
            highlight = 0.2f;
    }

    // A highlighted bar always shows: a near-white accent that cannot get brighter gets darker.
    const SliderTones tones (slider, currentTheme != 0, 128);
    const bool highlighted = highlight > 0.0f;
    // Inside a multi-slider the background lifts by only a fifth of the value's highlight: 0.04
    // against 0.2.
    const auto background = inMultiSlider && highlighted ? corvel::visibleHighlight (tones.track, 0.2f * highlight) : tones.track;
    const auto value = highlighted ? corvel::visibleHighlight (tones.accent, highlight) : tones.accent;
    // Centred bars fill from their middle, not from their double-click value as the track-style
    // background does.
    const bool centred = ControlStyle::of (slider).valueFill == ControlStyle::ValueFill::fromDefault;
    // The value's position in whole pixels, along x for horizontal bars and along y for vertical
    // ones.
    const int p = juce::roundToInt (sliderPos);

    g.setColour (background);

    if (style == juce::Slider::LinearBar)
    {
        // Horizontal bars split along their width.
        const int split = juce::jlimit (x, x + width, p);
        // With x = 10 and width = 100, c = 60; a split at 40 fills 40 to 60, and a split at 60
        // still fills a 1 px line so the centre value shows.
        const int c = juce::roundToInt ((float) x + 0.5f * (float) width);

        if (centred)
        {
            g.fillRect (Rect (x, y, width, height));
            g.setColour (value);
            g.fillRect (Rect (juce::jmin (split, c), y, juce::jmax (1, std::abs (split - c)), height));
        }
        else
        {
            // Not centred: the track runs from the split to the right end and the value from the
            // left edge to the split.
            g.fillRect (span (split, y, x + width - split, height));
            g.setColour (value);
            g.fillRect (span (x, y, split - x, height));
        }

        return;
    }

    // Vertical bars grow from the bottom, or from their middle when centred.
    if (centred)
    {
        // The same centred rule as for horizontal bars, measured from the vertical midpoint.
        const int c = juce::roundToInt ((float) y + 0.5f * (float) height);
        g.fillRect (Rect (x, y, width, height));
        g.setColour (value);
        g.fillRect (Rect (x, juce::jmin (p, c), width, juce::jmax (1, std::abs (p - c))));
        return;
    }

    // Not centred: the track lies above the split and the value below it, so the value rises from
    // the bottom.
    const int split = juce::jmin (p, height);
    g.fillRect (span (x, y, width, split));
    g.setColour (value);
    g.fillRect (span (x, y + split, width, height - split));
}

// Draws the track, and the value's fill, under the thumb drawn by drawLinearSliderThumb; the
// slider's background colour is painted first over the whole area.
void ShardexLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // The track's thickness equals the thumb's resting radius from trackThickness, so the thumb's
    // diameter is twice the track's thickness.
    const int r = trackThickness (*this, slider);
    const float half = (float) r / 2.0f;
    const SliderTones tones (slider, currentTheme != 0, 128);
    const auto fill = ControlStyle::of (slider).valueFill;
    const bool horizontal = isHorizontal (style);

    // Whole-pixel tracks centred on pixel centres: crisp without smoothing.
    const auto exact = horizontal ? juce::Rectangle<float> ((float) x - half, (float) y + halfOnPixelCentre (height) - half,
                                                            (float) (width + r), (float) r)
                                  : juce::Rectangle<float> ((float) x + halfOnPixelCentre (width) - half, (float) y - half,
                                                            (float) r, (float) (height + r));
    // Rounded outwards to whole pixels so every fill below is an integer rectangle; L, T, Rt and B
    // are its edges.
    const auto track = exact.getSmallestIntegerContainer();
    const int L = track.getX(), T = track.getY(), Rt = track.getRight(), B = track.getBottom();
    const int Wt = track.getWidth(), Ht = track.getHeight();
    // Rounded once so the track and value pieces meet at the same pixel.
    const int p = juce::roundToInt (sliderPos);

    // Plain track colour; the value pieces use the gradient from SliderTones.
    auto fillTrack = [&] (juce::Rectangle<int> area)
    {
        g.setColour (tones.track);
        g.fillRect (area);
    };

    // The gradient runs from `from` to `to`, while `area` alone decides what is filled.
    auto fillValue = [&] (juce::Point<float> from, juce::Point<float> to, juce::Rectangle<int> area)
    {
        g.setGradientFill (tones.valueGradient (from, to));
        g.fillRect (area);
    };

    // Where a centred slider's fill starts: its double-click value along the track.
    auto origin = [&slider] { return (float) slider.valueToProportionOfLength (slider.getDoubleClickReturnValue()); };

    // Two- and three-value sliders: accent between the outer thumbs, with no gradient.
    if (isMultiValue (style))
    {
        // The plain accent between the two thumbs, the track outside them (vertical: the
        // maximum thumb is the upper one).
        const int p1 = juce::roundToInt (horizontal ? minSliderPos : maxSliderPos);
        // Vertically the maximum thumb has the smaller y, so p1 is the top of the accent and p2
        // its bottom in both orientations.
        const int p2 = juce::roundToInt (horizontal ? maxSliderPos : minSliderPos);

        if (horizontal)
        {
            // The track from the left end up to p1 and from p2 to the right end, the accent in
            // between.
            fillTrack (span (juce::jmin (L, p1), T, p1 - L, Ht));
            fillTrack (span (p2, T, Rt - p2, Ht));
            g.setColour (tones.accent);
            g.fillRect (span (p1, T, p2 - p1, Ht));
        }
        else
        {
            // The vertical form of the same three pieces, from top to bottom.
            fillTrack (span (L, juce::jmin (T, p1), Wt, p1 - T));
            fillTrack (span (L, p2, Wt, B - p2));
            g.setColour (tones.accent);
            g.fillRect (span (L, p1, Wt, p2 - p1));
        }

        return;
    }

    if (horizontal)
    {
        // The value spans from the double-click value to the thumb. With L = 10, Wt = 101 and an
        // origin of 0.5, c = 60; at p = 80 the fill covers 60 to 80, with the gradient running
        // from L to p so it is brightest at the thumb.
        if (fill == ControlStyle::ValueFill::fromDefault)
        {
            fillTrack (track);
            const int c = L + (int) ((float) Wt * origin());

            // Thumb left of the origin: the gradient runs from the right end, so it is again
            // brightest at the thumb.
            if (c > p)
                fillValue ({ (float) Rt, 0.0f }, { (float) p, 0.0f }, span (p, T, c - p, Ht));
            else
                fillValue ({ (float) L, 0.0f }, { (float) p, 0.0f }, span (c, T, p - c, Ht));
        }
        else if (fill == ControlStyle::ValueFill::fromEnd)
        {
            // Value from the thumb to the right end, track to its left.
            fillTrack (span (juce::jmin (L, p), T, p - L, Ht));
            fillValue ({ (float) Rt, 0.0f }, { sliderPos, 0.0f }, span (p, T, Rt - p, Ht));
        }
        else if (fill == ControlStyle::ValueFill::none)
        {
            // No value fill: only the track shows, and the thumb alone marks the value.
            fillTrack (track);
        }
        else
        {
            // The default: value from the left end to the thumb, track to its right.
            fillTrack (span (p, T, Rt - p, Ht));
            fillValue ({ (float) L, 0.0f }, { sliderPos, 0.0f }, span (juce::jmin (L, p), T, p - L, Ht));
        }

        return;
    }

    if (fill == ControlStyle::ValueFill::fromDefault)
    {
        // A vertical value runs upwards, so its origin is measured from the bottom end.
        fillTrack (track);
        // Proportion 0 is the bottom. With T = 0, Ht = 100 and an origin of 0.25, c = 75.
        const int c = T + (int) ((float) Ht * (1.0f - origin()));
        // Whichever way the value lies from the origin, the gradient ends at p, the thumb.
        fillValue ({ 0.0f, (float) c }, { 0.0f, (float) p }, c > p ? span (L, p, Wt, c - p) : span (L, c, Wt, p - c));
        return;
    }

    // Track above the thumb, value from the thumb down to the bottom edge B.
    fillTrack (span (L, juce::jmin (T, p), Wt, p - T));
    fillValue ({ 0.0f, (float) B }, { 0.0f, sliderPos }, span (L, p, Wt, B - p));
}

// The fallback for the hover fade tracks the slider's own hover, not its children's, so the thumb
// jumps straight to its hover size when there is no animator.
void ShardexLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    // The thumb grows by up to a tenth under the mouse.
    const float hover = hoverOf (slider, slider.isEnabled() && slider.isMouseOverOrDragging (false) ? 1.0f : 0.0f);
    // s is the thumb's radius: the track thickness at rest, growing to 1.1 times it at full hover.
    const float s = (float) trackThickness (*this, slider) * (1.0f + 0.1f * hover);
    const float cx = (float) x + halfOnPixelCentre (width), cy = (float) y + halfOnPixelCentre (height);

    // The lambda runs once for each thumb position forEachThumb reports, with that thumb's index.
    forEachThumb (style, cx, cy, sliderPos, minSliderPos, maxSliderPos, [&] (int index, float px, float py)
    {
        // A circle of diameter 2s centred on the thumb's point.
        drawSliderThumb (g, slider, index, { px - s, py - s, 2.0f * s, 2.0f * s });
    });
}

// The thumb index is ignored: every thumb looks the same.
void ShardexLookAndFeel::drawSliderThumb (juce::Graphics& g, juce::Slider& slider, int, juce::Rectangle<float> area)
{
    // The underlay makes a disabled slider's half-transparent thumb opaque against its background.
    const SliderTones tones (slider, currentTheme != 0, 128);
    // The background colour is looked up through the parents (true), so the underlay matches what
    // lies behind the slider.
    g.setColour (slider.findColour (juce::Slider::backgroundColourId, true));
    g.fillEllipse (area);
    // The accent is brightened by the same hover amount as the value gradient's bright end.
    g.setColour (tones.accent.brighter (tones.brightening));
    g.fillEllipse (area);
}

void ShardexLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    // A disabled knob uses alpha 102, lower than the 128 of linear sliders.
    const SliderTones tones (slider, currentTheme != 0, 102);
    const float size = (float) juce::jmin (width, height);
    const float hover = hoverOf (slider, 1.0f);
    const float cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    const float angle = startAngle + position * (endAngle - startAngle);
    // sin for x and −cos for y put angle 0 straight up, with angles growing clockwise, as the
    // slider's start and end angles expect.
    auto pointAt = [cx, cy] (float radius, float a)
    { return juce::Point<float> (cx + radius * std::sin (a), cy - radius * std::cos (a)); };

    const auto knobStyle = ControlStyle::of (slider);

    // Filled: a disc with a pointer, no ring, arc or thumb.
    if (knobStyle.filled)
    {
        // The disc's diameter grows by up to one pixel with the hover fade; without an animator it
        // stays at full hover size.
        const float d = size - 1.0f + hover;
        g.setColour (tones.track);
        g.fillEllipse (cx - d / 2.0f, cy - d / 2.0f, d, d);

        // The pointer's width is a tenth of the disc, at least 1 px; it is drawn in the rotated
        // frame, whose origin is the knob's centre.
        const float lineWidth = juce::jmax (1.0f, 0.1f * d);
        g.addTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
        g.setColour (tones.accent);
        g.fillRoundedRectangle (-lineWidth / 2.0f, cy - d, lineWidth, 0.35f * d, 1.0f);
        return;
    }

    // The ring's outer radius is 45 % of the smaller side, so it keeps a margin inside the
    // component.
    const float outer = 0.45f * (size - 1.0f + hover);
    // The same ring thickness as trackThickness gives, without the tile case.
    const float t = (float) juce::jmax (1, juce::roundToInt (0.7f * (float) getSliderThumbRadius (slider)));
    const juce::Rectangle<float> bounds (cx - outer, cy - outer, 2.0f * outer, 2.0f * outer);
    // addPieSegment wants the inner radius as a proportion: outer = 20 and t = 3 give 0.85. It
    // falls to 0, a full pie, when outer is not positive.
    const float inner = outer > 0.0f ? (outer - t) / outer : 0.0f;

    juce::Path ring;
    // The track ring covers the full sweep from start to end angle.
    ring.addPieSegment (bounds, startAngle, endAngle, inner);
    g.setColour (tones.track);
    g.fillPath (ring);

    // A centred knob's arc starts at its double-click value.
    const bool centred = knobStyle.valueFill == ControlStyle::ValueFill::fromDefault;
    float arcStart = startAngle;

    // Without double-click return enabled, a centred knob's arc starts at the start angle like any
    // other.
    if (centred && slider.isDoubleClickReturnEnabled())
        arcStart = startAngle + (endAngle - startAngle)
                                    * (float) slider.valueToProportionOfLength ((double) (float) slider.getDoubleClickReturnValue());

    juce::Path arc;
    // The value arc runs from arcStart to the value's angle, in either direction.
    arc.addPieSegment (bounds, arcStart, angle, inner);
    // The gradient runs from the point opposite the value to the value's point on the ring, so the
    // arc is brightest at its moving end.
    g.setGradientFill (tones.valueGradient (pointAt (outer - t, angle + juce::MathConstants<float>::pi),
                                            pointAt (outer - t, angle)));
    g.fillPath (arc);

    // A disc as wide as the ring, riding on it at the value's angle.
    const auto thumbCentre = pointAt (outer - t / 2.0f, angle);
    // The thumb's centre lies midway through the ring's thickness; drawing moves there and rotates
    // by the value's angle.
    g.addTransform (juce::AffineTransform::rotation (angle).translated (thumbCentre));

    // A knob that is not centred and sits exactly at its start shows no thumb, just the empty
    // ring.
    if (angle != arcStart || centred)
        drawSliderThumb (g, slider, 0, { -t / 2.0f, -t / 2.0f, t, t });
}

//==============================================================================
juce::Label* ShardexLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The flat look's box, adjusted only where the text box sits beside or under a horizontal
    // slider.
    auto* box = CorvelFlatLookAndFeel::createSliderTextBox (slider);
    const auto style = slider.getSliderStyle();

    if (isHorizontal (style))
    {
        const auto position = slider.getTextBoxPosition();
        // Right of the slider the value hugs the right edge; below, it is centred; other positions
        // keep their justification.
        const auto justification = position == juce::Slider::TextBoxRight   ? juce::Justification::centredRight
                                   : position == juce::Slider::TextBoxBelow ? juce::Justification::centred
                                                                            : box->getJustificationType();

        // The justification is set only when it changes.
        if (justification != box->getJustificationType())
            box->setJustificationType (justification);
    }

    // Selected text in the value editor always contrasts with its highlight.
    const auto highlight = box->findColour (juce::TextEditor::highlightColourId, false);
    // Black on highlights of perceived brightness 0.5 or more, white on darker ones.
    box->setColour (juce::TextEditor::highlightedTextColourId,
                    highlight.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);
    return box;
}

juce::Font ShardexLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Scales with the editor: 1800 px gives 20, and 900 px gives 10, which is raised to 11.
    return monoFont.withHeight (juce::jmax (11.0f, (float) editorWidth / 90.0f));
}

int ShardexLookAndFeel::getSliderPopupPlacement (juce::Slider& slider)
{
    // A style that asks for it always puts the value bubble to the right.
    if (ControlStyle::of (slider).valuePopupOnRight)
        return juce::BubbleComponent::right;

    // Several flags let the bubble choose the side with room: left or right of vertical sliders,
    // above or below the others.
    return isVertical (slider.getSliderStyle()) ? juce::BubbleComponent::left | juce::BubbleComponent::right
                                                : juce::BubbleComponent::above | juce::BubbleComponent::below;
}

juce::Slider::SliderLayout ShardexLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    const auto style = slider.getSliderStyle();
    const auto position = slider.getTextBoxPosition();

    // Knobs keep the flat look's layout unchanged.
    if (isRotary (style))
        return CorvelFlatLookAndFeel::getSliderLayout (slider);

    // A slider that asks for its own strip gets a text box of its own size.
    const auto sliderStyle = ControlStyle::of (slider);
    // Only vertical sliders and those with their own strip go on to use these sizes.
    int tbW = 0, tbH = 0;

    if (isVertical (style))
    {
        // A vertical slider's text box is full width and a quarter of the height.
        tbW = W;
        tbH = juce::roundToInt (0.25f * (float) H);
    }
    else if (sliderStyle.sideTextBox == ControlStyle::SideTextBox::ownStrip)
    {
        // textBoxWidth is a fraction of the slider's width; for example 0.3 of 200 px is 60 px, at
        // 70 % of the height.
        tbW = juce::roundToInt (sliderStyle.textBoxWidth * (float) W);
        tbH = juce::roundToInt (0.7f * (float) H);
    }
    else
    {
        // Every other slider keeps the flat look's layout with its text box moved or resized.
        auto layout = CorvelFlatLookAndFeel::getSliderLayout (slider);
        auto& box = layout.textBoxBounds;

        // A box below the slider spans its whole width.
        if (position == juce::Slider::TextBoxBelow)
        {
            box.setX (0);
            box.setWidth (W);
        }
        else if (position == juce::Slider::TextBoxRight && sliderStyle.sideTextBox == ControlStyle::SideTextBox::trimmed)
        {
            // A trimmed side box loses 10 % top and bottom: a height of 20 becomes 16, starting 2
            // px lower.
            const int t = juce::roundToInt (0.1f * (float) box.getHeight());
            box = { box.getX(), box.getY() + t, box.getWidth(), juce::jmax (0, box.getHeight() - 2 * t) };
        }
        else
        {
            // Otherwise the box takes textBoxWidth of the width at the right edge (0.3 of 200
            // gives x = 140, width 60), whatever side the flat look put it on.
            const int tw = juce::roundToInt ((float) W * sliderStyle.textBoxWidth);
            box = { W - tw, box.getY(), tw, box.getHeight() };
        }

        return layout;
    }

    juce::Slider::SliderLayout layout;

    // A bar is its own text display: the text box covers the whole bar, or is empty when there is
    // no text box.
    if (isBar (style))
    {
        layout.sliderBounds = { 0, 0, W, H };
        layout.textBoxBounds = position == juce::Slider::NoTextBox ? juce::Rectangle<int>() : juce::Rectangle<int> (0, 0, W, H);
        return layout;
    }

    switch (position)
    {
        // Each box is centred along the edge it sits on.
        case juce::Slider::TextBoxLeft:  layout.textBoxBounds = { 0, H / 2 - tbH / 2, tbW, tbH }; break;
        case juce::Slider::TextBoxRight: layout.textBoxBounds = { W - tbW, H / 2 - tbH / 2, tbW, tbH }; break;
        case juce::Slider::TextBoxAbove: layout.textBoxBounds = { (W - tbW) / 2, 0, tbW, tbH }; break;
        case juce::Slider::TextBoxBelow: layout.textBoxBounds = { (W - tbW) / 2, H - tbH, tbW, tbH }; break;
        case juce::Slider::NoTextBox:
        default: break;
    }

    // The slider gives up the text box's strip (a left text box too takes the top strip).
    auto bounds = juce::Rectangle<int> (0, 0, W, H);

    // Right and below give up their own strip, while left and above both give up the top strip. A
    // two- or three-value horizontal slider with no text box still gives up the bottom strip.
    if (position == juce::Slider::TextBoxRight)
        bounds.setWidth (juce::jmax (0, W - tbW));
    else if (position == juce::Slider::TextBoxBelow)
        bounds.setHeight (juce::jmax (0, H - tbH));
    else if (position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxAbove)
        bounds = { 0, juce::jmin (tbH, H), W, H - juce::jmin (tbH, H) };
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
        bounds.setHeight (juce::jmax (0, H - tbH));

    // Room for the thumbs at both ends.
    const int i = getSliderThumbRadius (slider);

    if (isHorizontal (style))
        bounds = span (i, bounds.getY(), bounds.getWidth() - 2 * i, bounds.getHeight());
    else if (isVertical (style))
        bounds = span (i, bounds.getY() + i, bounds.getWidth() - 2 * i, bounds.getHeight() - 2 * i);
    else
        bounds.setX (0);

    // Horizontal sliders are inset by the thumb radius at both ends; vertical ones on all four
    // sides, so a thumb at either end stays inside.
    layout.sliderBounds = bounds;
    return layout;
}

//==============================================================================
namespace
{
/** 0 to 1 since the button was last shown; 1 without an animator, 0 while disabled. */
float shownProgressOf (const juce::Component& c)
{
    const auto* animator = corvel::findComponentAnimator (c);
    // Without an animator a button counts as fully shown.
    return animator != nullptr ? animator->getShownProgress (c.isEnabled()) : 1.0f;
}

using corvel::fitInto;
}

// Non-filled styles keep the flat look's button; filled ones draw the product form below, with its
// body colour, shape and icon motion picked from the button's ControlStyle.
void ShardexLookAndFeel::drawFilledPathButton (juce::Graphics& g, corvel::FilledPathButton& button, bool highlighted,
                                               bool down, juce::BorderSize<int> insets)
{
    const bool on = button.getToggleState();
    const auto style = ControlStyle::of (button);

    if (on)
    {
        auto less = [] (int inset) { return inset > 1 ? inset - 1 : inset; };
        // A button that is on takes one pixel off each inset larger than 1, so its icon grows
        // slightly; insets of 0 or 1 stay as they are.
        insets = { less (insets.getTop()), less (insets.getLeft()), less (insets.getBottom()), less (insets.getRight()) };
    }

    if (! style.filled)
    {
        // The flat look draws its icon over a full fill in the down colour while the button is
        // pressed or on.
        if (down || on)
            g.fillAll (button.findColour (corvel::FilledPathButton::buttonDownColourId));

        CorvelFlatLookAndFeel::drawFilledPathButton (g, button, highlighted, down, insets);
        return;
    }

    // The product form: a rounded square or a circle in the button's colour, the icon inside.
    const bool enabled = button.isEnabled();
    // s is the side of the largest square centred in the button; ox and oy centre it.
    float s = (float) juce::jmin (button.getWidth(), button.getHeight());
    float ox = ((float) button.getWidth() - s) / 2.0f, oy = ((float) button.getHeight() - s) / 2.0f;
    const bool hov = highlighted && enabled;
    const bool close = style.iconBody == ControlStyle::IconBody::closeTab;
    // The path is chosen by state in order: on, then hovered while enabled, then normal.
    const auto& path = on ? button.onPath : (hov ? button.overPath : button.normalPath);

    // A close tab always uses the on colour for its body, whatever its state.
    auto body = button.findColour (close || on ? corvel::FilledPathButton::pathOnColourId
                                               : (hov ? corvel::FilledPathButton::pathOverColourId
                                                      : corvel::FilledPathButton::pathColourId));

    if (! enabled)
        body = body.withMultipliedAlpha (0.5f);

    // A tilting button rests at 90 % of its square and swells and tilts while it is shown.
    const bool bump = style.iconMotion == ControlStyle::IconMotion::swellOnHover;
    // shown, tilt and bumpAmount stay 0 unless one of the two motions below sets them.
    float shown = 0.0f, tilt = 0.0f, bumpAmount = 0.0f;

    if (style.iconMotion == ControlStyle::IconMotion::tiltWhenShown)
    {
        shown = shownProgressOf (button);
        const float u = 1.0f - shown;
        // swell is 0 both at the start (u = 1) and once fully shown (u = 0), so the rest size is
        // 90 %. At shown = 0.5 swell is 2 × (0.5 − 0.0625) = 0.875, giving a square of 98.75 % and
        // a tilt of about 0.41 rad.
        const float swell = 2.0f * (u - std::pow (u, 4.0f));
        const float d = (1.0f - swell) * 0.05f * s;
        ox += d;
        oy += d;
        s = juce::jmax (0.0f, s - 2.0f * d);
        tilt = swell * 0.6f * juce::MathConstants<float>::pi / 4.0f;
    }
    else if (bump)
    {
        // Up to 0.05 of the side, added to the icon's margins; full when there is no animator.
        bumpAmount = 0.05f * hoverOf (button, 1.0f);
    }

    g.setColour (body);
    const juce::Rectangle<float> square (ox, oy, s, s);

    if (style.iconBody == ControlStyle::IconBody::disc)
    {
        // A disc body for the disc style.
        g.fillEllipse (square);
    }
    else if (close)
    {
        juce::Path shape;
        // A close tab rounds only its top-right and bottom-left corners.
        shape.addRoundedRectangle (ox, oy, s, s, 2.0f, 2.0f, false, true, true, false);
        g.fillPath (shape);
    }
    else
    {
        // Every other body is a square with 2 px corners.
        g.fillRoundedRectangle (square, 2.0f);
    }

    const auto centre = square.getCentre();
    // Left empty when there is nothing to fit the icon into; the icon is then skipped.
    std::optional<juce::AffineTransform> transform;

    // A tilting button whose progress is exactly 0 falls through to the plain fit below, without
    // the 60 % area or rotation.
    if (shown != 0.0f)
    {
        // During the show motion the icon fills the middle 60 % of the square and turns by the
        // tilt about the square's centre.
        transform = fitInto (path, { ox + 0.2f * s, oy + 0.2f * s, 0.6f * s, 0.6f * s });

        if (transform)
            transform = transform->rotated (tilt, centre.x, centre.y);
    }
    else if (bump)
    {
        // Stretched, not fitted: the icon widens with the hover.
        const auto bounds = path.getBounds();
        // With no hover the icon area is 0.6 s wide and 0.16 s high; at full hover, 0.5 s and 0.06
        // s. The aspect is not kept, so the icon gets flatter.
        const float mx = (bumpAmount + 0.2f) * s, my = (bumpAmount + 0.42f) * s;
        const juce::Rectangle<float> area (ox + mx, oy + my, juce::jmax (0.0f, s - 2.0f * mx), juce::jmax (0.0f, s - 2.0f * my));

        // An empty area or a path with no width or height would make the scaling degenerate, so
        // the transform stays empty.
        if (! area.isEmpty() && bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
            transform = path.getTransformToScaleToFit (area, false);
    }
    else
    {
        // A close tab's icon keeps a 20 % margin, others 2 px; the margin is capped at half the
        // side so the rectangle never turns inside out.
        const float margin = close ? 0.2f * s : 2.0f;
        transform = fitInto (path, square.reduced (juce::jmin (margin, s / 2.0f)));

        const float turns = style.iconTurns;

        if (transform && turns != 0.0f)
        {
            const auto* animator = corvel::findComponentAnimator (button);
            float progress = 1.0f;

            // Turns follow the press fade or the hover fade as the style asks; without an animator
            // the full turns apply.
            if (animator != nullptr)
                progress = style.turnsWhilePressed ? animator->getDownProgress (enabled)
                                                   : animator->getHoverProgress (enabled);

            // For example, 0.5 turns at progress 0.5 rotates by π/2 about the square's centre.
            transform = transform->rotated (juce::MathConstants<float>::twoPi * turns * progress, centre.x, centre.y);
        }
    }

    // An icon with no area to go into draws nothing rather than at its raw coordinates.
    if (! transform || g.getClipBounds().isEmpty())
        return;

    // The icon is filled in the down colour on top of the body colour.
    g.setColour (button.findColour (corvel::FilledPathButton::buttonDownColourId));
    g.fillPath (path, *transform);
}
