// The flat look's sliders: tracks, thumbs, the rotary ring, the value text box and the layout.

#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "controls/TypedSliderText.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/PopupMenuClick.h"
#include "lookandfeel/SliderStyles.h"

namespace corvel
{
namespace
{
    using namespace sliderStyles;

    juce::Rectangle<int> withClampedSize (juce::Rectangle<int> r) { return span (r.getX(), r.getY(), r.getWidth(), r.getHeight()); }
}

//==============================================================================
int CorvelFlatLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Vertical sliders take a tenth of the smaller side and the others a fifth. For example, a
    // horizontal slider of 200 by 30 gives min(40, 6) = 6.
    const float f = isVertical (slider.getSliderStyle()) ? 0.1f : 0.2f;
    const int r = juce::roundToInt (juce::jmin ((float) slider.getWidth() * f, (float) slider.getHeight() * f));
    // Even radii are bumped to the next odd number, so 6 becomes 7. The track width and the
    // thumb-inset layout below both derive from this value.
    return r % 2 == 0 ? r + 1 : r;
}

void CorvelFlatLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The width is truncated and then made odd, so it is never below 1 pixel. A radius of 7 gives
    // 1.54, truncated to 1. A radius of 11 gives 2.42, truncated to 2 and bumped to 3.
    int trackWidth = (int) (0.22f * (float) getSliderThumbRadius (slider));

    if (trackWidth % 2 == 0)
        ++trackWidth;

    const float half = (float) trackWidth / 2.0f;
    const auto alpha = enabledAlpha (slider);
    const auto track = findColour (colourIds::trackColour).withAlpha (alpha);
    // The fill uses the frozen accent when the slider's freezable ancestor shows its parameter
    // frozen. Both colours fade together while the slider is disabled.
    const auto fill = findAccent (slider, *this).withAlpha (alpha);

    // Odd track widths centred on pixel centres, filled as whole pixels: crisp without smoothing.
    const float cw = halfOnPixelCentre (width), ch = halfOnPixelCentre (height);
    // The track runs half a track width past each end of the range, so an end thumb sits on track.
    // For example, x = 7, width = 186 and trackWidth = 3 give a horizontal span from 5.5 to 194.5.
    const auto exact = isHorizontal (style)
                           ? juce::Rectangle<float> ((float) x - half, (float) y + ch - half, (float) (width + trackWidth),
                                                     (float) trackWidth)
                           : juce::Rectangle<float> ((float) x + cw - half, (float) y - half, (float) trackWidth,
                                                     (float) (height + trackWidth));
    // Whole pixels contain the exact span, so the 5.5 to 194.5 run becomes X = 5, W = 190. Every
    // piece below is cut from this rectangle.
    const auto r = exact.getSmallestIntegerContainer();
    const int X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();
    // Rounding the thumb positions puts each split between track and fill on a pixel boundary.
    const int p = juce::roundToInt (sliderPos), pMin = juce::roundToInt (minSliderPos), pMax = juce::roundToInt (maxSliderPos);

    auto fillWith = [&g] (juce::Colour colour, juce::Rectangle<int> area)
    {
        g.setColour (colour);
        g.fillRect (area);
    };

    // The value-fill style only decides the single-value horizontal case. Ranges and vertical
    // sliders ignore it.
    const auto valueFill = ControlStyle::of (slider).valueFill;

    if (isHorizontal (style) && isMultiValue (style))
    {
        // On a horizontal range, track shows left of the minimum thumb and right of the maximum,
        // with the accent between them.
        fillWith (track, span (juce::jmin (X, pMin), Y, pMin - X, H));
        fillWith (track, span (pMax, Y, X + W - pMax, H));
        fillWith (fill, span (pMin, Y, pMax - pMin, H));
    }
    else if (isMultiValue (style))
    {
        // Vertical ranges: the fill between the two thumbs, the track above and below them.
        const int top = juce::jmin (pMin, pMax), bottom = juce::jmax (pMin, pMax);
        // The minimum and maximum are ordered first because a vertical slider's pixel position
        // shrinks as its value grows.
        fillWith (track, span (X, juce::jmin (Y, top), W, top - Y));
        fillWith (track, span (X, bottom, W, Y + H - bottom));
        fillWith (fill, span (X, top, W, bottom - top));
    }
    else if (! isHorizontal (style))
    {
        // On a single vertical slider the accent fills from the thumb down to the bottom, with
        // track above it.
        fillWith (track, span (X, juce::jmin (Y, p), W, p - Y));
        fillWith (fill, span (X, p, W, Y + H - p));
    }
    else if (valueFill == ControlStyle::ValueFill::fromDefault)
    {
        // The fill grows from the default value towards the thumb, either way.
        fillWith (track, r);
        // The origin is the reset value's proportion along the track. With X = 5, W = 190 and
        // proportion 0.5, c = 100. A thumb at 140 fills 100 to 140, and a thumb at 60 fills 60 to
        // 100.
        const auto origin = (float) slider.valueToProportionOfLength (slider.getDoubleClickReturnValue());
        const int c = X + (int) ((float) W * origin);
        fillWith (fill, p >= c ? span (c, Y, p - c, H) : span (p, Y, c - p, H));
    }
    else if (valueFill == ControlStyle::ValueFill::fromEnd)
    {
        // The accent fills from the thumb to the right end.
        fillWith (track, span (juce::jmin (X, p), Y, p - X, H));
        fillWith (fill, span (p, Y, X + W - p, H));
    }
    else if (valueFill == ControlStyle::ValueFill::none)
    {
        // The track is drawn whole, with no accent at all.
        fillWith (track, r);
    }
    else
    {
        // This is the remaining style: the accent fills from the left end up to the thumb.
        fillWith (track, span (p, Y, X + W - p, H));
        fillWith (fill, span (juce::jmin (X, p), Y, p - X, H));
    }
}

void CorvelFlatLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The thumb grows by up to a tenth under the mouse.
    const float hover = getHoverAmount (slider, slider.isMouseOver (false));
    // A radius of 7 becomes 7.7 at full hover.
    const float radius = (float) getSliderThumbRadius (slider) * (1.0f + 0.1f * hover);
    const float cx = (float) x + halfOnPixelCentre (width), cy = (float) y + halfOnPixelCentre (height);

    // Bars and three-value sliders have no thumb of their own.
    forEachThumb (style, cx, cy, sliderPos, minSliderPos, maxSliderPos, [&] (int index, float px, float py)
    {
        // Each thumb is a square of twice the radius, centred on the point the style gives for
        // that thumb.
        drawSliderThumb (g, slider, index, juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ px, py }));
    });
}

void CorvelFlatLookAndFeel::drawSliderThumb (juce::Graphics& g, juce::Slider& slider, int, juce::Rectangle<float> area)
{
    // Insets are fractions of half the smaller side, and reduced never lets a size go below zero.
    // For a 14 by 14 area (r = 7), the base disc is about 11.6 across and the accent disc about
    // 7.7. The visible rim is the ring between them.
    const float r = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    auto reduced = [area] (float inset)
    {
        return juce::Rectangle<float> (area.getX() + inset, area.getY() + inset, juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                                       juce::jmax (0.0f, area.getHeight() - 2.0f * inset));
    };

    // Only the accent fades while the slider is disabled; the base-colour rim keeps full alpha.
    g.setColour (findColour (colourIds::baseColour));
    g.fillEllipse (reduced (0.17f * r));
    g.setColour (findAccent (slider, *this).withAlpha (enabledAlpha (slider)));
    g.fillEllipse (reduced (0.45f * r));
}

void CorvelFlatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                              float startAngle, float endAngle, juce::Slider& slider)
{
    const auto alpha = enabledAlpha (slider);
    const float hover = getHoverAmount (slider, slider.isMouseOver (false));

    // The knob grows by about half a pixel under the mouse.
    const float size = (float) juce::jmin (width, height) - 1.0f + hover;
    // With size 59, the radius is about 26.6 and the ring about 1.5 pixels thick.
    const float radius = 0.45f * size, thickness = 0.026f * size;
    const float cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    const juce::Rectangle<float> bounds (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    // This is the inner radius as a proportion of the outer one, as addPieSegment takes it: about
    // 0.94 for the 59 example.
    const float inner = (radius - thickness) / radius;
    // Position 0 lands on the start angle and 1 on the end angle.
    const float angle = startAngle + position * (endAngle - startAngle);

    juce::Path ring, arc;
    // The ring covers the whole rotary range in the track colour. The accent arc from the start up
    // to the value is filled over it.
    ring.addPieSegment (bounds, startAngle, endAngle, inner);
    arc.addPieSegment (bounds, startAngle, angle, inner);

    g.setColour (findColour (colourIds::trackColour).withAlpha (alpha));
    g.fillPath (ring);
    g.setColour (findAccent (slider, *this).withAlpha (alpha));
    g.fillPath (arc);

    // The thumb rides on the middle of the ring at the value's angle.
    const float distance = radius - thickness / 2.0f;
    // The thumb's half-size is rounded to whole pixels, giving 5 for a 1.5-pixel ring (a 10 by 10
    // thumb).
    const float u = (float) juce::roundToInt (3.0f * thickness);
    // Angles run clockwise from twelve o'clock, hence sin for x and minus cos for y. The thumb is
    // drawn around the origin, turned by the angle and then moved onto the middle of the ring.
    g.addTransform (juce::AffineTransform::rotation (angle).translated (cx + distance * std::sin (angle),
                                                                        cy - distance * std::cos (angle)));
    drawSliderThumb (g, slider, 0, { -u, -u, 2.0f * u, 2.0f * u });
}

//==============================================================================
juce::Label* CorvelFlatLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the returned label.
    auto* box = new SliderLabelComp();
    const auto style = slider.getSliderStyle();
    // Colours are looked up on the slider without inheriting from its parents.
    auto colour = [&slider] (int id) { return slider.findColour (id, false); };

    box->setFont (monoFont.withHeight ((float) slider.getHeight()));
    box->setJustificationType (isHorizontal (style) ? juce::Justification::centredRight : juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    box->setColour (juce::Label::textColourId, colour (juce::Slider::textBoxTextColourId));
    // Bars get a transparent background, so the drawn bar shows through until editing starts and
    // the editing background takes over.
    box->setColour (juce::Label::backgroundColourId,
                    isBar (style) ? juce::Colours::transparentBlack : colour (juce::Slider::textBoxBackgroundColourId));
    box->setColour (juce::Label::outlineColourId, colour (juce::Slider::textBoxOutlineColourId));
    box->setColour (juce::TextEditor::textColourId, colour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::Label::backgroundWhenEditingColourId, colour (juce::Slider::textBoxBackgroundColourId));
    box->setColour (juce::TextEditor::outlineColourId, colour (juce::Slider::textBoxOutlineColourId));
    box->setColour (juce::TextEditor::highlightColourId, colour (juce::Slider::textBoxHighlightColourId));
    box->setBorderSize ({});
    // The reader decides whether typed text is accepted for this slider.
    box->setReader (makeTypedSliderTextReader (slider));
    return box;
}

juce::Slider::SliderLayout CorvelFlatLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto style = slider.getSliderStyle();
    juce::Slider::SliderLayout layout;

    // A knob shows its value in its middle.
    if (isRotary (style))
    {
        // A knob's text box is centred: 48 by 15 at (6, 22) for a 60 by 60 knob.
        const int tw = juce::roundToInt (0.8f * (float) w), th = juce::roundToInt (0.25f * (float) h);
        layout.sliderBounds = { 0, 0, w, h };
        layout.textBoxBounds = { (w - tw) / 2, (h - th) / 2, tw, th };
        return layout;
    }

    const bool horizontal = isHorizontal (style);
    // A horizontal slider's box is 35% wide and half as tall. A vertical slider's box spans the
    // width and takes 15% of the height.
    const float fw = horizontal ? 0.35f : 1.0f, fh = horizontal ? 0.5f : 0.15f;
    const int th = juce::roundToInt ((float) h * fh);
    const auto position = slider.getTextBoxPosition();

    if (position != juce::Slider::NoTextBox)
    {
        const int tw = juce::roundToInt ((float) w * fw);

        // A bar's text box covers the whole component.
        if (isBar (style))
            layout.textBoxBounds = { 0, 0, w, h };
        else if (position == juce::Slider::TextBoxLeft)
            layout.textBoxBounds = { 0, 0, tw, th };
        else if (position == juce::Slider::TextBoxRight)
            layout.textBoxBounds = { w - tw, 0, tw, th };
        else if (position == juce::Slider::TextBoxAbove)
            layout.textBoxBounds = { (w - tw) / 2, 0, tw, th };
        else
            layout.textBoxBounds = { (w - tw) / 2, h - th, tw, th };
    }

    if (isBar (style))
    {
        // The bar is inset by 1 pixel on each side.
        layout.sliderBounds = span (1, 1, w - 2, h - 2);
        return layout;
    }

    // A left or right text box sits in the top corner, above the track, not beside it.
    auto bounds = juce::Rectangle<int> (0, 0, w, h);

    // A box below takes its height off the bottom. Any other box moves the track down below it,
    // capped at the full height. With no box, a horizontal multi-value slider still gives up the
    // bottom th pixels.
    if (position == juce::Slider::TextBoxBelow)
        bounds.setHeight (juce::jmax (0, h - th));
    else if (position != juce::Slider::NoTextBox)
        bounds = { 0, juce::jmin (th, h), w, h - juce::jmin (th, h) };
    else if (horizontal && isMultiValue (style))
        bounds.setHeight (juce::jmax (0, h - th));

    // The thumbs stay inside the component at both ends.
    const int r = getSliderThumbRadius (slider);

    // The track is inset by the thumb radius at both ends. For example, 200 by 30 with a right
    // text box gives (0, 15, 200, 15), then (7, 15, 186, 15).
    if (horizontal)
        bounds = withClampedSize ({ bounds.getX() + r, bounds.getY(), bounds.getWidth() - 2 * r, bounds.getHeight() });
    else if (isVertical (style))
        bounds = withClampedSize ({ bounds.getX(), bounds.getY() + r, bounds.getWidth(), bounds.getHeight() - 2 * r });

    layout.sliderBounds = bounds;
    return layout;
}

//==============================================================================
CorvelFlatLookAndFeel::SliderLabelComp::SliderLabelComp()
{
}

CorvelFlatLookAndFeel::SliderLabelComp::~SliderLabelComp() = default;

juce::Slider* CorvelFlatLookAndFeel::SliderLabelComp::findRotarySlider() const
{
    // This is the nearest Slider among the box's ancestors.
    auto* slider = findParentComponentOfClass<juce::Slider>();
    return slider != nullptr && isRotary (slider->getSliderStyle()) ? slider : nullptr;
}

// The events go on in the slider's own coordinates: a knob in the absolute rotary style
// reads the angle from where the pointer is relative to its centre.
void CorvelFlatLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& e)
{
    // Only rotary sliders receive the press. On other sliders the label ignores it.
    if (auto* slider = findRotarySlider())
        slider->mouseDown (e.getEventRelativeTo (slider));
}

void CorvelFlatLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* slider = findRotarySlider())
        slider->mouseDrag (e.getEventRelativeTo (slider));
}

void CorvelFlatLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& e)
{
    // The editor opens only on a plain click: single-click editing is on, the box is enabled, the
    // mouse is released inside it, there was no drag, and it was not a popup-menu click.
    if (isEditableOnSingleClick() && isEnabled() && contains (e.getPosition()) && ! e.mouseWasDraggedSinceMouseDown()
        && ! isPopupMenuClick (e))
        showEditor();

    if (auto* slider = findRotarySlider())
        slider->mouseUp (e.getEventRelativeTo (slider));
}

void CorvelFlatLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The slider would take the typed text as it stands, read or not.
    if (isBeingEdited())
        return;

    if (auto* slider = findRotarySlider())
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
}

juce::TextEditor* CorvelFlatLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setBorder ({});
    textEditor->setJustification (getJustificationType());

    const auto drawnHeight = getLookAndFeel().getLabelFont (*this).getHeight();
    // The top indent centres the typed text where the label font drew it. A height of 15 and a
    // font of 11 give an indent of 2.
    textEditor->setIndents (4, juce::roundToInt (((float) getHeight() - drawnHeight) / 2.0f));
    return textEditor;
}
}
