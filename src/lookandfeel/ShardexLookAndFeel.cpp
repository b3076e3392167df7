// The product look: themes, scroll bars, buttons, tick boxes and the window parts. Menus, combo
// boxes and labels are in ShardexLookAndFeel_Menus.cpp, sliders and icon buttons in
// ShardexLookAndFeel_Sliders.cpp.

#include "lookandfeel/ShardexLookAndFeel.h"
#include "controls/ButtonsDropDownList.h"
#include "controls/FreezableParamWidget.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/ShardexThemeColours.h"

ShardexLookAndFeel::ShardexLookAndFeel()
{
    // The stored theme differs from 0, so the dark settings are always written.
    currentTheme = 1;
    applyTheme (*this, 0);
}

ShardexLookAndFeel::~ShardexLookAndFeel() = default;

juce::Colour ShardexLookAndFeel::findColourBehind (juce::Component& c) const
{
    // The bars have a fill of their own, and so have the modulators' panels; everything else
    // sits on the panels' background.
    if (auto* header = corvel::LookRole::findParent (c, corvel::LookRole::headerBar))
        return header->findColour (corvel::colourIds::barBackground);

    if (auto* footer = corvel::LookRole::findParent (c, corvel::LookRole::footerBar))
        return footer->findColour (corvel::colourIds::barBackground);

    const std::pair<juce::Component*, int> modulatorPanels[] = {
        { corvel::LookRole::findParent (c, corvel::LookRole::lfoPanel), corvel::colourIds::lfoPanel },
        { corvel::LookRole::findParent (c, corvel::LookRole::stepSequencerPanel), corvel::colourIds::stepSequencerPanel },
        { corvel::LookRole::findParent (c, corvel::LookRole::envelopePanel), corvel::colourIds::envelopePanel },
    };

    for (auto& [panel, id] : modulatorPanels)
        if (panel != nullptr && isColourSpecified (id))
            return findColour (id);

    return findColour (corvel::colourIds::panelBackground);
}

void ShardexLookAndFeel::applyTheme (juce::LookAndFeel& target, int theme)
{
    if (theme == currentTheme)
        return;

    currentTheme = theme;

    for (auto& [id, colour] : getShardexThemeColours (currentTheme))
        target.setColour (id, colour);
}

juce::Colour ShardexLookAndFeel::getHighContrastColour() const
{
    return findColour (corvel::colourIds::baseColour).contrasting (0.95f);
}

//==============================================================================
void ShardexLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // A hairline along the middle, the same for both orientations, and a thin rounded thumb.
    const auto track = bar.findColour (juce::ScrollBar::trackColourId, true);

    if (height > 0)
    {
        g.setColour (track);
        g.fillRect ((float) (x + width / 2), 0.0f, 1.0f, (float) height);
    }

    if (thumbSize <= 0)
        return;

    const auto thumb = vertical ? juce::Rectangle<int> (x + 1, thumbStart, width - 2, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y + 1, thumbSize, height - 2);
    g.setColour (isMouseOver || isMouseDown ? bar.findColour (juce::ScrollBar::thumbColourId, true) : track);
    g.fillRoundedRectangle (thumb.toFloat(), 1.0f);
}

void ShardexLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                               bool highlighted, bool down)
{
    // The header bar keeps the flat look's invisible-until-hovered buttons.
    if (corvel::LookRole::findParent (button, corvel::LookRole::headerBar) != nullptr)
    {
        CorvelFlatLookAndFeel::drawButtonBackground (g, button, colour, highlighted, down);
        return;
    }

    const auto style = corvel::ControlStyle::of (button);

    if (style.noteValue)
        return;

    const bool keepsAlpha = button.isEnabled() || style.opaqueWhenDisabled;
    auto c = colour.withMultipliedAlpha (keepsAlpha ? 1.0f : 0.5f);

    if (highlighted && ! button.getToggleState() && c.getAlpha() != 0)
        c = c.contrasting (down ? 0.05f : 0.02f);

    const int w = button.getWidth(), h = button.getHeight();

    if (w <= 0 || h <= 0)
        return;

    // Square corners where the button joins a neighbour.
    const float corner = std::floor (0.2f * (float) h);
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path body;
    body.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, corner, corner, ! (left || top), ! (right || top),
                              ! (left || bottom), ! (right || bottom));
    g.setColour (c);
    g.fillPath (body);
}

juce::Colour ShardexLookAndFeel::getRestingButtonText (juce::TextButton& button, juce::Colour behind, bool showsFrozen) const
{
    // A button that switches nothing has no "off" state to show: unless it was given a tone of
    // its own, it is written as the look's other enabled texts are, not in the dim tone of a
    // tab or list entry that is not chosen.
    const bool holdsState = button.getClickingTogglesState() || button.getRadioGroupId() != 0;
    const bool ownTone = button.isColourSpecified (juce::TextButton::textColourOffId);
    int id = juce::TextButton::textColourOffId;

    if (showsFrozen && corvel::FreezableParamWidget::isShownFrozen (button))
        id = corvel::colourIds::frozenAccent;
    else if (! holdsState && ! ownTone)
        id = juce::TextButton::textColourOnId;

    return corvel::withContrastAtLeast (button.findColour (id), behind, textContrast);
}

juce::Colour ShardexLookAndFeel::getTextButtonTextColour (juce::TextButton& button, bool highlighted, bool down)
{
    const auto behind = findColourBehind (button).overlaidWith (button.findColour (juce::TextButton::buttonColourId));
    const bool on = button.getToggleState() || down;

    if (! button.isEnabled())
        return (on ? button.findColour (juce::TextButton::textColourOnId) : getRestingButtonText (button, behind, false))
            .withMultipliedAlpha (0.5f);

    if (on)
        return corvel::withContrastAtLeast (button.findColour (juce::TextButton::textColourOnId), behind, textContrast);

    const auto resting = getRestingButtonText (button, behind, false);
    return highlighted ? corvel::shiftWithinContrast (resting, behind, 1.0f) : resting;
}

void ShardexLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const int w = button.getWidth(), h = button.getHeight();
    const bool on = button.getToggleState();
    const auto behind = findColourBehind (button).overlaidWith (button.findColour (juce::TextButton::buttonColourId));

    // Drop-down list entries and note values: compact mono text, "1 / 4" written "1/4".
    if (button.findParentComponentOfClass<corvel::ButtonsDropDownList>() != nullptr
        || corvel::ControlStyle::of (button).noteValue)
    {
        const int offColourId = highlighted ? (int) corvel::FilledPathButton::pathOverColourId
                                            : (int) juce::TextButton::textColourOffId;
        auto colour = button.findColour (on || down ? (int) juce::TextButton::textColourOnId : offColourId);

        if (! button.isEnabled())
            colour = colour.withMultipliedAlpha (0.5f);
        else
            colour = corvel::withContrastAtLeast (colour, behind, textContrast);

        g.setColour (colour);
        g.setFont (monoFont.withHeight (0.5f * (float) h));
        g.drawFittedText (button.getButtonText().replace (" / ", "/"), 0, 0, w, h, juce::Justification::centred, 1, 0.0f);
        return;
    }

    const auto* animator = corvel::findComponentAnimator (button);

    if (animator == nullptr || ! button.isEnabled())
    {
        CorvelFlatLookAndFeel::drawButtonText (g, button, highlighted, down);
        return;
    }

    // Left-aligned text that slides right and moves away from its resting tone with the hover,
    // by a bounded amount that keeps it readable on what is behind it: the button's own body
    // over the bar or panel it sits on.
    const float hover = animator->getHoverProgress (true);
    const auto font = getTextButtonFont (button, h);
    const auto colour = down || on ? corvel::withContrastAtLeast (button.findColour (juce::TextButton::textColourOnId), behind, textContrast)
                                   : corvel::shiftWithinContrast (getRestingButtonText (button, behind, true), behind, hover);

    const int indent = on ? 0 : juce::roundToInt (font.getHeight() * 0.05f * hover);
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (button.getButtonText(), indent, 0, w - indent, h, juce::Justification::centredLeft, 1, 0.0f);
}

void ShardexLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool enabled = button.isEnabled();

    if (button.getButtonText().isEmpty())
    {
        const float s = 0.9f * juce::jmin (w, h);
        drawTickBox (g, button, (w - s) / 2.0f, (h - s) / 2.0f, s, s, button.getToggleState(), enabled, highlighted, down);
        return;
    }

    drawTickBox (g, button, 0.0f, 0.0f, h, h, button.getToggleState(), enabled, highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));

    if (! enabled)
        g.setOpacity (0.5f);

    g.setFont (regularFont.withHeight (0.8f * h));
    const int x = (int) juce::jmin (w, h + h / 3.0f);
    g.drawFittedText (button.getButtonText(), x, 0, (int) w - x - 2, (int) h, juce::Justification::centredLeft, 10, 1.0f);
}

void ShardexLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                      bool ticked, bool isEnabled, bool highlighted, bool)
{
    // A round dot: a blend of the base tone and the accent, covered by the accent while ticked.
    const float a = component.isEnabled() ? 1.0f : 0.5f;
    const auto alpha = (juce::uint8) juce::roundToInt (255.0f * a);
    const auto base = component.findColour (corvel::colourIds::tickBoxCentre).withAlpha (alpha);
    const auto fill = component.findColour (corvel::FreezableParamWidget::isShownFrozen (component)
                                                ? corvel::colourIds::frozenAccent
                                                : corvel::colourIds::accent)
                          .withAlpha (alpha);

    const float d = (float) juce::roundToInt (0.125f * 1.5f * w);
    const float cw = juce::jmax (0.0f, w - 2.0f * d), ch = juce::jmax (0.0f, h - 2.0f * d);
    const bool hov = isEnabled && highlighted;

    g.setColour (base.interpolatedWith (fill, hov ? 0.6f : 0.2f));
    g.fillEllipse (x + d, y + d, cw, ch);

    // After a click that unticks it, the accent fades out over the press animation.
    float visible = 1.0f;

    if (! ticked)
    {
        const auto* animator = corvel::findComponentAnimator (component);
        visible = 1.0f - (animator != nullptr ? animator->getDownProgress (component.isEnabled()) : 1.0f);
    }

    g.setColour (fill.brighter (hov ? 0.4f : 0.0f).withAlpha ((juce::uint8) juce::roundToInt (255.0f * a * visible)));
    g.fillEllipse (x + d, y + d + (ch - cw) / 2.0f, cw, cw);
}

//==============================================================================
void ShardexLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto colour = findColour (corvel::colourIds::barBackground).contrasting (0.1f);
    g.setColour (colour.brighter (isMouseOver || isMouseDragging ? 0.3f : 0.2f));

    juce::Path triangle;
    triangle.addTriangle ((float) w, 0.0f, (float) w, (float) h, 0.0f, (float) h);
    g.fillPath (triangle);
}

void ShardexLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    // One full pixel on the side facing the content, whatever the hairline setting.
    auto area = juce::Rectangle<float> ((float) w, (float) h);
    juce::Rectangle<float> line;

    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:    line = area.removeFromBottom (1.0f); break;
        case juce::TabbedButtonBar::TabsAtBottom: line = area.removeFromTop (1.0f); break;
        case juce::TabbedButtonBar::TabsAtLeft:   line = area.removeFromRight (1.0f); break;
        case juce::TabbedButtonBar::TabsAtRight:  line = area.removeFromLeft (1.0f); break;
        default: break;
    }

    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    g.fillRect (line);
}

void ShardexLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                   juce::Image& cachedImage)
{
    // A plain rounded panel inside the path's bounds: no arrow.
    const auto b = path.getBounds();
    const juce::Rectangle<float> r (b.getX() + 2.0f, b.getY() + 3.0f, juce::jmax (0.0f, b.getWidth() - 4.0f),
                                    juce::jmax (0.0f, b.getHeight() - 6.0f));

    if (cachedImage.isNull() && box.getWidth() > 0 && box.getHeight() > 0)
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadow (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x80), 2, { 0, 2 })
            .drawForRectangle (shadow, r.getSmallestIntegerContainer());
    }

    if (cachedImage.isValid())
        g.drawImageAt (cachedImage, 0, 0);

    const auto colour = findColour (corvel::colourIds::panelBackground).contrasting (0.05f);
    g.setColour (colour);
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (colour.contrasting (0.4f));
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), 2.0f, 1.0f);
}

int ShardexLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}

//==============================================================================
void ShardexLookAndFeel::layoutPluginFooter (juce::Component& footer, juce::Component& tooltipLine,
                                             juce::Button& midiSwitch, juce::TextButton& midiMapButton,
                                             juce::TextButton& midiLearnButton, juce::Button& freezerButton,
                                             juce::Button& preferencesButton)
{
    CorvelFlatLookAndFeel::layoutPluginFooter (footer, tooltipLine, midiSwitch, midiMapButton, midiLearnButton,
                                               freezerButton, preferencesButton);
    // The tooltip line is a fifth wider, but never reaches the place of the MIDI text buttons,
    // which a host's state may show whenever it switches MIDI on.
    const int midiButtonsX = juce::jmin (midiMapButton.getX(), midiLearnButton.getX());
    const int wider = juce::roundToInt (1.2f * (float) tooltipLine.getWidth());
    tooltipLine.setSize (juce::jmax (tooltipLine.getWidth(), juce::jmin (wider, midiButtonsX)), tooltipLine.getHeight());
}

void ShardexLookAndFeel::layoutPluginHeader (juce::Component& header, juce::Button& leftLogo,
                                             juce::Button& rightLogo, juce::Button& presetName, juce::Button& previous,
                                             juce::Button& next, juce::Button& undo, juce::Button& redo,
                                             juce::Button& stateA, juce::Button& stateB, juce::Button& copyState,
                                             juce::Button* randomize)
{
    CorvelFlatLookAndFeel::layoutPluginHeader (header, leftLogo, rightLogo, presetName, previous, next, undo, redo, stateA,
                                               stateB, copyState, randomize);

    // The product's logo grows by a fifth of its height and moves right; the maker's shrinks.
    // Where the moved logo would stick out of the bar it is narrowed around its centre, which
    // leaves the fitted image where it was.
    const auto right = rightLogo.getBounds();
    const int t = (int) (0.1f * (float) right.getHeight());
    auto moved = juce::Rectangle<int> (right.getX() + right.getHeight() / 2, right.getY() - t, right.getWidth(),
                                       right.getHeight() + 2 * t);
    const int room = 2 * juce::jmax (0, header.getWidth() - moved.getCentreX());

    if (moved.getWidth() > room)
        moved = moved.withSizeKeepingCentre (room, moved.getHeight());

    rightLogo.setBounds (moved);

    const auto left = leftLogo.getBounds();
    leftLogo.setBounds (left.getX(), left.getY() + 2 * t, left.getWidth(), juce::jmax (0, left.getHeight() - 4 * t));
}
