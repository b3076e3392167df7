/*
 * Draws the auxiliary windows' controls and frames in a light style over the flat look. The
 * constructor copies a table built from the accent into this look's colours, so later findColour
 * calls see those entries. Helpers here keep rectangles from going negative and build paths whose
 * joined side stays square. Most outlines are inset by the base look's line inset and drawn at its
 * line thickness, so strokes stay inside the component. drawDocumentWindowTitleBar hands
 * drawTitleBarAs the window's live active state, and drawTitleBarAs can also be called directly
 * for a fixed state.
 */
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "lookandfeel/WindowsColourTable.h"

namespace corvel
{
namespace
{
    // Body and outline colours shared by tick boxes, combo boxes and window borders.
    const juce::Colour windowsLightGrey (0xffd3d3d3), windowsGrey (0xff808080);

    /** A rectangle at (x, y), never below zero size. */
    juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
    {
        // Components smaller than an inset give an empty rectangle here instead of a negative
        // size.
        return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
    }

    /** A rounded rectangle whose left or right corners may stay square. */
    juce::Path roundedPath (juce::Rectangle<float> r, float corner, bool roundLeft, bool roundRight)
    {
        juce::Path path;
        // The four flags are top-left, top-right, bottom-left, bottom-right, so both corners on
        // one side are rounded or square together.
        path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, roundLeft, roundRight,
                                  roundLeft, roundRight);
        return path;
    }

    // Disabled controls draw their bodies at half alpha.
    juce::uint8 enabledAlpha (bool enabled) { return enabled ? 255 : 128; }
}

PluginWindowsLookAndFeel::PluginWindowsLookAndFeel()
{
    // The accent is read once here, so the table's entries reflect whatever accent this look holds
    // at construction.
    for (auto& [id, colour] : getWindowsColourTable (findColour (colourIds::accent)))
        setColour (id, colour);
}

PluginWindowsLookAndFeel::~PluginWindowsLookAndFeel() = default;

//==============================================================================
void PluginWindowsLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour& background, bool highlighted, bool down)
{
    const float height = (float) button.getHeight();
    // Corners are a fifth of the height, rounded to whole pixels: a 24-tall button gets 5.
    const float corner = (float) juce::roundToInt (0.2f * height);
    // The half-pixel offset and one-pixel shrink keep the edge on pixel centres inside the bounds.
    const auto area = clampedRect (0.5f, 0.5f, (float) button.getWidth() - 1.0f, height - 1.0f);

    // A focused button, or one whose child has focus, is more saturated than the rest.
    auto colour = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    // Pressing shifts the colour further from the base than hovering does.
    if (highlighted || down)
        colour = colour.contrasting (down ? 0.2f : 0.05f);

    g.setColour (colour);

    // A side joined to a neighbour stays square, so a connected row reads as one bar.
    if (! button.isConnectedOnLeft() && ! button.isConnectedOnRight())
        g.fillRoundedRectangle (area, corner);
    else
        g.fillPath (roundedPath (area, corner, ! button.isConnectedOnLeft(), ! button.isConnectedOnRight()));
}

juce::Font PluginWindowsLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Example: a 24-tall button gets an 18-pixel font.
    return regularFont.withHeight (0.75f * (float) buttonHeight);
}

void PluginWindowsLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                                 bool down)
{
    const float fontHeight = 0.75f * (float) button.getHeight();
    // The box is nine tenths of the font height: a 24-tall button has font 18, box 16, placed at x
    // 6 and y 4, with text from x 25.
    const int tickSize = juce::roundToInt (0.9f * fontHeight);

    drawTickBox (g, button, fontHeight / 3.0f, (float) juce::roundToInt ((float) (button.getHeight() - tickSize) * 0.5f),
                 (float) tickSize, (float) tickSize, button.getToggleState(), button.isEnabled(), highlighted, down);

    if (button.getButtonText().isEmpty())
        return;

    g.setColour (button.findColour (juce::ToggleButton::textColourId, false));

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.setFont (regularFont.withHeight (fontHeight));

    const int textX = tickSize + juce::roundToInt (0.5f * fontHeight);
    // The text fills the width right of the box, less 2 pixels, shrinking or wrapping up to 10
    // lines.
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void PluginWindowsLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                            float h, bool ticked, bool isEnabled, bool highlighted, bool down)
{
    // e is an eighth of the box height; corners are twice that, a quarter of the height.
    const float e = h / 8.0f, corner = 2.0f * e;
    // Alpha follows the component's own enabled state; the isEnabled argument only picks the check
    // colour further down.
    const bool enabled = component.isEnabled();
    const auto alpha = enabledAlpha (enabled);

    auto accent = component.findColour (colourIds::accent, false).withAlpha (alpha);

    // Holding a mouse button on the box itself deepens the accent.
    if (component.isMouseButtonDown (false))
        accent = accent.withMultipliedSaturation (1.5f);

    const juce::Rectangle<float> box (x, y, w, h);
    auto* button = dynamic_cast<juce::Button*> (&component);

    if (ticked)
    {
        // A ticked radio button keeps its plain accent under hover; other ticked boxes brighten.
        const bool inRadioGroup = button != nullptr && button->getRadioGroupId() != 0;
        g.setColour (highlighted && ! inRadioGroup ? accent.brighter (0.2f) : accent);
    }
    else
    {
        // Only the top eighth darkens.
        const auto body = windowsLightGrey.brighter (highlighted ? 0.8f : 0.4f).withAlpha (alpha);
        g.setGradientFill (juce::ColourGradient::vertical (body.darker (0.2f), y, body, y + e));
    }

    g.fillRoundedRectangle (box, corner);

    const float t = getLineInset();

    // Three rims: grey for an unticked box at rest, darker accent for a ticked one, and a thin
    // one-pixel accent ring for an unticked box being pressed.
    if (! ticked && ! down)
    {
        g.setColour (windowsGrey.darker (0.15f).withAlpha (alpha));
        g.drawRoundedRectangle (clampedRect (x + t, y + t, w - 2.0f * t, h - 2.0f * t), corner, getLineThickness());
    }
    else if (ticked)
    {
        g.setColour (accent.darker (0.4f));
        g.drawRoundedRectangle (clampedRect (x + t, y + t, w - 2.0f * t, h - 2.0f * t), corner, getLineThickness());
    }
    else
    {
        g.setColour (accent.darker (0.4f));
        g.drawRoundedRectangle (clampedRect (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f), corner, 1.0f);
    }

    // The check grows in after the click that ticked the box and shrinks away after an untick,
    // as on the flat look. A box without an animator is at rest unless pressed while enabled
    // (a disabled box keeps showing its state).
    float progress = enabled && down ? 0.0f : 1.0f;

    // Buttons that toggle on click follow the animator's down progress, others its up progress.
    if (auto* animator = findComponentAnimator (component))
        progress = button != nullptr && button->getClickingTogglesState() ? animator->getDownProgress (enabled)
                                                                          : animator->getUpProgress (enabled);

    // An unticked box shrinks its check by 1 minus progress and drops it past 0.8: progress 0.5
    // draws it at half size, 0.9 draws nothing, so an unticked box at rest shows no check.
    if (progress > 0.8f && ! ticked)
        return;

    const float scale = ticked ? progress : 1.0f - progress;
    // The check is inset by e on each side: a 16-pixel box gives a 12-pixel area starting 2 pixels
    // in.
    const auto checkArea = clampedRect (x + e, y + e, w - 2.0f * e, h - 2.0f * e);
    auto check = getTickShape (1.0f);
    check.scaleToFit (checkArea.getX(), checkArea.getY(), checkArea.getWidth(), checkArea.getHeight(), true);

    g.setColour (isEnabled ? juce::Colours::black : windowsGrey);
    // Scaling about the area's centre makes the check grow from and shrink toward its middle.
    g.fillPath (check, juce::AffineTransform::scale (scale, scale, checkArea.getCentreX(), checkArea.getCentreY()));
}

void PluginWindowsLookAndFeel::drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool, bool)
{
    // The button's drawables are its own children: nothing behind them.
}

//==============================================================================
void PluginWindowsLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                         juce::TextEditor& editor)
{
    // The rounded corners let the window show through.
    editor.setOpaque (false);
    // The 3-pixel corner matches the outline drawn by drawTextEditorOutline.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
}

void PluginWindowsLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                      juce::TextEditor& editor)
{
    // Disabled editors get no outline at all.
    if (! editor.isEnabled())
        return;

    // A read-only editor with focus keeps the plain outline colour and never gets the second ring.
    const bool active = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    const auto colour = editor.findColour (active ? juce::TextEditor::focusedOutlineColourId
                                                  : juce::TextEditor::outlineColourId,
                                           false);
    const float t = getLineInset();

    g.setColour (colour);
    g.drawRoundedRectangle (clampedRect (t, t, (float) width - 2.0f * t, (float) height - 2.0f * t), 3.0f,
                            getLineThickness());

    // High-resolution displays get a second, brighter ring just inside the first.
    if (hiResDrawing && active)
    {
        g.setColour (colour.brighter (0.4f));
        g.drawRoundedRectangle (0.75f, 0.75f, (float) juce::jmax (0, width - 1) - 0.5f,
                                (float) juce::jmax (0, height - 1) - 0.5f, 3.0f, 0.5f);
    }
}

//==============================================================================
void PluginWindowsLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                             int buttonW, int buttonH, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    const auto alpha = enabledAlpha (enabled);
    const bool hovered = box.isMouseOver (true);
    const float w = (float) width, h = (float) height, t = getLineInset(), thickness = getLineThickness();
    // Corners are a fifth of the height but at most 4: a 15-tall box gets 3, a 30-tall one 4.
    const float corner = juce::jmin (0.2f * h, 4.0f);
    const float bh = (float) (buttonH - 1);
    const auto outline = windowsGrey.darker (0.15f);

    g.setColour (windowsLightGrey.brighter (hovered ? 0.8f : 0.4f).withAlpha (alpha));
    // The body stops a pixel short of the bottom so the highlight ring below can show there.
    g.fillRoundedRectangle (clampedRect (0.0f, 0.0f, w, h - 1.0f), corner);

    // Shows below the outline as a bottom highlight.
    if (enabled)
    {
        g.setColour (outline.brighter (1.5f));
        // Drawn taller than the outline that follows and at twice the inset's width, so only its
        // lower edge stays visible.
        g.drawRoundedRectangle (clampedRect (t, t, w - 2.0f * t, h - 1.0f), corner, 2.0f * t);
    }

    g.setColour (outline.withAlpha (alpha));
    g.drawRoundedRectangle (clampedRect (t, t, w - 2.0f * t, h - 1.0f - 2.0f * t), corner, thickness);

    const auto buttonColour = box.findColour (colourIds::accent, false).withAlpha (alpha);
    g.setColour (buttonColour.darker (0.4f));
    // The accent button's rim is rounded only on the right, meeting the text area with a square
    // edge.
    g.strokePath (roundedPath (clampedRect (w - (float) buttonW + t, t, (float) buttonW - 2.0f * t, h - 1.0f - 2.0f * t),
                               corner, false, true),
                  juce::PathStrokeType (thickness));

    g.setColour (hovered ? buttonColour.brighter (0.2f) : buttonColour);
    g.fillPath (roundedPath (clampedRect ((float) buttonX + 0.5f, (float) buttonY + 0.5f, (float) buttonW - 1.0f, bh - 1.0f),
                             corner, false, true));

    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW;
    juce::Path arrows;
    // Two opposed triangles: one pointing up from 0.45 to 0.25 of the height, one pointing down
    // from 0.55 to 0.75, leaving a gap at the middle.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.3f * bw, by + 0.45f * bh, bx + 0.7f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.3f * bw, by + 0.55f * bh, bx + 0.7f * bw, by + 0.55f * bh);

    const auto arrowColour = box.findColour (juce::ComboBox::arrowColourId);
    g.setColour (enabled ? arrowColour : arrowColour.withMultipliedAlpha (0.3f));
    g.fillPath (arrows);
}

void PluginWindowsLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label spans the box width less its height plus 3, treating the arrow button as about one
    // height wide: a 120 by 24 box gives a label 99 wide and 21 tall.
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 3);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void PluginWindowsLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver,
                                                  bool isMouseDragging)
{
    const float width = (float) w, height = (float) h;
    const juce::Colour shade (0x1a000000);

    juce::Path triangle;
    // A triangle filling the bottom-right corner, its legs starting 4 pixels from the top and
    // left.
    triangle.addTriangle (width, 4.0f, width, height, 4.0f, height);
    g.setColour (isMouseOver || isMouseDragging ? juce::Colour (0x1a2a2a2a) : shade);
    g.fillPath (triangle);

    g.setColour (shade);
    // The diagonal edge runs half a pixel outside the triangle's hypotenuse.
    g.drawLine (3.5f, height, width, 3.5f, 1.0f);
}

void PluginWindowsLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // A window with no border draws no frame.
    if (border.isEmpty())
        return;

    const float t = getLineInset(), thickness = getLineThickness();
    const juce::Rectangle<int> inner (border.getLeft(), border.getTop(), w - border.getLeftAndRight(),
                                      h - border.getTopAndBottom());

    juce::Graphics::ScopedSaveState state (g);
    // Excluding the content keeps all three rings on the border strip only.
    g.excludeClipRegion (inner);

    // Light outer edge, dark inset ring and a light ring just outside the content together give a
    // bevel.
    const juce::Colour light (0x4cffffff), dark (0x4c000000);
    g.setColour (light);
    g.drawRoundedRectangle (clampedRect (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f), 4.0f, 1.0f);
    g.setColour (dark);
    g.drawRoundedRectangle (clampedRect (t, t, (float) w - 2.0f * t, (float) h - 2.0f * t), 4.0f, thickness);
    g.setColour (light);
    // jmax keeps the innermost ring from a negative size when the content area is empty.
    g.drawRoundedRectangle (clampedRect ((float) inner.getX() - 1.0f + t, (float) inner.getY() - 1.0f + t,
                                         (float) juce::jmax (0, inner.getWidth() + 2) - 2.0f * t,
                                         (float) juce::jmax (0, inner.getHeight() + 2) - 2.0f * t),
                            4.0f, thickness);
}

void PluginWindowsLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h,
                                                              const juce::BorderSize<int>&, juce::ResizableWindow& window)
{
    g.setColour (window.findColour (juce::ResizableWindow::backgroundColourId, false));
    // The 4-pixel corner matches the border and the title bar's top corners.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
}

void PluginWindowsLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                                          juce::ResizableWindow& window)
{
    const float t = getLineInset();

    g.setColour (window.getBackgroundColour());
    // The outer ring in the window's background colour softens the corners before the grey ring is
    // drawn inside it.
    g.drawRoundedRectangle (clampedRect (0.5f, 0.5f, (float) (w - 1), (float) (h - 1)), 4.0f, 1.0f);
    g.setColour (windowsGrey);
    g.drawRoundedRectangle (clampedRect (t, t, (float) w - 2.0f * t, (float) h - 2.0f * t), 4.0f, getLineThickness());
}

void PluginWindowsLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                           int h, int titleSpaceX, int titleSpaceW,
                                                           const juce::Image* icon, bool drawTitleTextOnLeft)
{
    drawTitleBarAs (window.isActiveWindow(), window, g, w, h, titleSpaceX, titleSpaceW, icon, drawTitleTextOnLeft);
}

void PluginWindowsLookAndFeel::drawTitleBarAs (bool active, juce::DocumentWindow& window, juce::Graphics& g, int w,
                                               int h, int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                               bool drawTitleTextOnLeft)
{
    // A title bar with zero width or zero height draws nothing.
    if (w * h == 0)
        return;

    // The gradient moves further from the background toward the bottom when the window is active.
    const auto background = window.getBackgroundColour();

    // Rounded at the top, square where the content joins.
    g.setGradientFill (juce::ColourGradient::vertical (background, 0.0f, background.contrasting (active ? 0.11f : 0.05f),
                                                       (float) h));
    juce::Path bar;
    bar.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f, 4.0f, true, true, false, false);
    g.fillPath (bar);

    // The title font is 65% of the bar height: a 24-tall bar gets 15.6.
    const auto font = regularFont.withHeight (0.65f * (float) h);
    g.setFont (font);

    int textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    int iconW = 0, iconH = 0;

    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        // The icon takes the font height and keeps its aspect ratio, plus a 4-pixel gap: a 32 by
        // 16 icon beside a 15-pixel font becomes 34 wide.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    // Icon and text together never exceed the title space.
    textW = juce::jmin (titleSpaceW, textW + iconW);
    // Centring uses the whole window width, but never starts left of the title space.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);

    // A title that would overrun the title space's right edge is pushed back left to end on it.
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        // An inactive window's icon draws at 60% opacity.
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // A text colour set on the window or on this look wins; otherwise the text contrasts with the
    // background, more strongly when active.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (background.contrasting (active ? 0.7f : 0.4f));

    // The name fills what the icon left and ends with an ellipsis when it does not fit.
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}
}
