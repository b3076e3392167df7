/*
 * A card for one modulator frame: a title strip with the LED and drag handle, and below it a
 * picture of the frame's panel. The picture is refreshed lazily: askForSnapshot only sets a flag
 * and asks the poll, and the poll's tick takes the snapshot while the card is visible. The frame's
 * change broadcasts, its visibility changes and edits to the copied parameters all ask for a new
 * picture. A plain left click calls onClick. An Alt-drag drags the card, and a thumbnail of the
 * same kind answers the drop by copying the dragged modulator's settings into its own.
 */
#include "modulation_ui/ModulatorThumbnail.h"
#include "controls/PlatformUi.h"
#include "controls/SwitchWatch.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PopupMenuClick.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "modulation_ui/ModulatorSettingsCopy.h"

#include <cmath>
#include <typeinfo>

namespace qz
{
ModulatorThumbnail::ModulatorThumbnail (FramedModulationComponent& frameToShow)
    : frame (frameToShow),
      source (frameToShow.getSource()),
      dragHandle (this, source != nullptr ? source->name : juce::String()),
      poll (*this, source, [this] { return updateOnTick(); })
{
    titleLabel.setJustificationType (juce::Justification::centred);
    corvel::ControlStyle titleStyle;
    titleStyle.cornerSize = 3.0f;
    titleStyle.roundedCorners.topLeft = titleStyle.roundedCorners.topRight = true;
    corvel::ControlStyle::set (titleLabel, titleStyle);
    // The title, the picture and the enlarge icon all pass clicks through, so presses on them
    // reach this card's mouseDown and mouseDrag.
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    picture.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);

    // Decoration over the picture while hovered: the click is the thumbnail's.
    enlargeButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::enlarge),
                                                          corvel::IconInset { 2 }, 200);
    corvel::ControlStyle enlargeStyle;
    enlargeStyle.filled = true;
    enlargeStyle.iconBody = corvel::ControlStyle::IconBody::disc;
    enlargeStyle.iconMotion = corvel::ControlStyle::IconMotion::tiltWhenShown;
    corvel::ControlStyle::set (*enlargeButton, enlargeStyle);
    enlargeButton->setInterceptsMouseClicks (false, false);
    addChildComponent (*enlargeButton);

    addAndMakeVisible (dragHandle);
    addAndMakeVisible (led);

    // The handle and the LED take the mouse themselves: their events count as the card's.
    dragHandle.addMouseListener (this, false);
    led.addMouseListener (this, false);

    frame.addChangeListener (this);
    frame.addComponentListener (this);
    setOpaque (true);
    // Sets the tooltips and asks for the first picture.
    retranslate();

    // The panel follows its parameters whatever changes them, and so must its picture.
    if (source != nullptr)
        if (auto* tree = ModulatorSettingsCopy::parameterTreeOf (*source))
            settingsWatch = std::make_unique<SwitchWatch> (*tree, ModulatorSettingsCopy::copiedParametersOf (*source), *this,
                                                           SwitchWatch::WhileHidden::update, [this] { askForSnapshot(); });
}

void ModulatorThumbnail::retranslate()
{
    dragHandle.setTooltip (FramedModulationComponent::getDragHandleTooltip (source));
    led.setTooltip (FramedModulationComponent::getLedTooltip (source));
    setTooltip (TRANS ("**Click** to enlarge") + ". " + TRANS ("**Drag+alt** to copy this modulator's settings to another one") + ".");

    // The picture shows the panel's captions.
    askForSnapshot();
}

ModulatorThumbnail::~ModulatorThumbnail()
{
    frame.removeChangeListener (this);
    frame.removeComponentListener (this);
    led.removeMouseListener (this);
    dragHandle.removeMouseListener (this);
}

//==============================================================================
float ModulatorThumbnail::getFrameDisplayScale() const
{
    // The snapshot is rendered at the pixel scale of the display that shows the frame, falling
    // back to 1 when no display is found.
    if (const auto display = corvel::platform::findDisplay (frame.getScreenBounds()))
        return (float) display->scale;

    return 1.0f;
}

void ModulatorThumbnail::askForSnapshot()
{
    // Requests made before the next tick share one snapshot, because the tick clears the flag when
    // it takes it.
    needsSnapshot = true;
    poll.request();
}

void ModulatorThumbnail::takeSnapshot()
{
    // The flag is cleared even when the frame has no content, so that case takes no snapshot.
    needsSnapshot = false;
    auto* content = frame.getContent();

    if (content == nullptr)
        return;

    // true clips the grabbed area to the content's bounds.
    const auto snapshot = content->createComponentSnapshot (content->getLocalBounds(), true, getFrameDisplayScale());

    // Both only repaint the picture when they change something.
    picture.setImage (snapshot, juce::RectanglePlacement::centred);
}

bool ModulatorThumbnail::updateOnTick()
{
    // A hidden card keeps the flag set, so its snapshot waits until the card is shown.
    if (isVisible() && needsSnapshot)
        takeSnapshot();

    return false;
}

bool ModulatorThumbnail::followLed()
{
    return ledFollower.update (led, source, baseColour, SourceLedFollower::Repaint::byOwner);
}

void ModulatorThumbnail::visibilityChanged()
{
    poll.update();
}

void ModulatorThumbnail::parentHierarchyChanged()
{
    // JUCE tells no look change to a component that joins a parent: take the parent's now.
    lookAndFeelChanged();
    poll.update();
}

void ModulatorThumbnail::changeListenerCallback (juce::ChangeBroadcaster*)
{
    askForSnapshot();
}

void ModulatorThumbnail::componentVisibilityChanged (juce::Component&)
{
    askForSnapshot();
}

//==============================================================================
juce::Colour ModulatorThumbnail::getCardColour() const
{
    // A card that is a drop target takes the accent colour, whatever the hover state.
    if (dropHighlight)
        return findColour (corvel::colourIds::accent);

    // A hovered, enabled card contrasts more strongly with the base colour (0.95) than a resting
    // one (0.7).
    return baseColour.contrasting (isEnabled() && isMouseOver (true) ? 0.95f : 0.7f);
}

void ModulatorThumbnail::updateCardColour()
{
    led.setBackgroundColour (getCardColour());
    repaint();
}

void ModulatorThumbnail::lookAndFeelChanged()
{
    // Under any other look and feel, the card keeps the colours it already has.
    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    baseColour = findColour (corvel::colourIds::modulatorThumbnail);
    titleLabel.setColour (juce::Label::textColourId, baseColour);

    const auto icon = baseColour.contrasting (0.95f).withAlpha ((juce::uint8) 0xcc);

    // All three icon states get one colour, so the enlarge icon does not change colour on hover or
    // press.
    for (auto id : { corvel::colourIds::iconPathOver, corvel::colourIds::iconPath, corvel::colourIds::iconPathOn })
        enlargeButton->setColour (id, icon);

    led.setSegmentColour (0, baseColour);
    ledFollower.forget();
    updateCardColour();
}

void ModulatorThumbnail::paint (juce::Graphics& g)
{
    // A card without a valid picture asks for one each time it paints.
    if (! picture.getImage().isValid())
        askForSnapshot();

    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) != nullptr)
        g.fillAll (baseColour);

    g.setColour (getCardColour());
    // The rounded card covers the base fill, which shows only at the corners.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}

bool ModulatorThumbnail::clipMeetsOutline (juce::Graphics& g, float lineWidth, float cornerSize) const
{
    // The line keeps to a band of its width along each edge (a pixel more for the smoothing of
    // its inner edge) and, at each corner, to a square of the corner's size plus half its
    // width: taken with its whole width, the square leaves half a pixel's margin or more.
    const auto band = (int) std::ceil (lineWidth) + 1;
    // Examples: a line width of 1 with corner size 3 gives a band of 2 and corner squares of 4.
    // Width 2 gives a band of 3 and squares of 5.
    const auto corner = (int) std::ceil (cornerSize + lineWidth);
    const auto bounds = getLocalBounds();

    // Checks the four edge strips of the band's thickness: the top, bottom, left and right strips.
    for (const auto& part : { bounds.withHeight (band), bounds.withTrimmedTop (bounds.getHeight() - band),
                              bounds.withWidth (band), bounds.withTrimmedLeft (bounds.getWidth() - band) })
        if (g.clipRegionIntersects (part))
            return true;

    // Builds each corner square from its corner inward, and picks the direction by whether the
    // corner lies on the zero edge. On a 100 x 40 card, the top-right square spans from (96, 0) to
    // (100, 4).
    for (const auto& at : { bounds.getTopLeft(), bounds.getTopRight(), bounds.getBottomLeft(), bounds.getBottomRight() })
        if (g.clipRegionIntersects (juce::Rectangle<int> (at, at.translated (at.x == 0 ? corner : -corner, at.y == 0 ? corner : -corner))))
            return true;

    return false;
}

void ModulatorThumbnail::paintOverChildren (juce::Graphics& g)
{
    constexpr auto cornerSize = 3.0f;
    // The outline is drawn 2 pixels wide while the card is a drop target, and 1 pixel otherwise.
    const auto w = dropHighlight ? 2.0f : 1.0f;

    // The gallery repaints its LEDs alone several times a second, well inside the outline.
    if (! clipMeetsOutline (g, w, cornerSize))
        return;

    g.setColour (getCardColour());
    // The outline is inset by half its width so the whole stroke lies inside the card. With w 2 on
    // a 100 x 40 card, the rectangle is (1, 1, 98, 38).
    g.drawRoundedRectangle (w / 2.0f, w / 2.0f, juce::jmax ((float) getWidth() - w, 0.0f), juce::jmax ((float) getHeight() - w, 0.0f),
                            cornerSize, w);
}

void ModulatorThumbnail::resized()
{
    const auto width = getWidth(), height = getHeight();
    // The picture takes the bottom three quarters of the height. For example, a height of 80 gives
    // a picture of 60 and a title strip of 20.
    const auto p = juce::jmin ((int) (0.75f * (float) height), height);
    picture.setBounds (0, height - p, width, p);
    titleLabel.setBounds (0, 0, width, height - p);

    const auto d = titleLabel.getHeight() / 2;
    const auto side = juce::jmin (juce::jmax (p - 2 * d, 0), juce::jmax (width - 2 * d, 0));
    // The enlarge icon is a square centred in the picture, inset by half the title's height. For a
    // 100 x 80 card, d is 10, side is 40, and the icon sits at (30, 30, 40, 40).
    enlargeButton->setBounds (juce::Rectangle<int> (d, height - p + d, width - 2 * d, p - 2 * d).withSizeKeepingCentre (side, side));

    const auto t = titleLabel.getHeight();
    const auto g = juce::jmax (titleLabel.getWidth() - 2 * (t / 4), 0);
    const auto s = juce::jmin (t, g);
    const auto i = (int) (0.2f * (float) t);
    // Here, in the title strip inset by a quarter of its height on each side, the LED takes the
    // right end and the handle the left, each a square of side t less i on every side. For a 100 x
    // 20 strip: g 90, s 20, i 4, LED at (79, 4, 12, 12), handle at (9, 4, 12, 12).
    led.setBounds (t / 4 + g - s + i, i, juce::jmax (s - 2 * i, 0), juce::jmax (t - 2 * i, 0));
    dragHandle.setBounds (t / 4 + i, i, juce::jmax (juce::jmin (t, g - s) - 2 * i, 0), juce::jmax (t - 2 * i, 0));
}

//==============================================================================
bool ModulatorThumbnail::isOverDragHandle (const juce::MouseEvent& e) const
{
    return e.eventComponent == &dragHandle;
}

void ModulatorThumbnail::setDragMode (bool dragMode)
{
    enlargeButton->setVisible (! dragMode);
    setMouseCursor (dragMode ? dragHandCursor->get() : juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

void ModulatorThumbnail::mouseEnter (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Entering with Alt held, or on the handle, switches to drag mode, which hides the enlarge
    // icon.
    setDragMode (e.mods.isAltDown() || isOverDragHandle (e));
    updateCardColour();
}

void ModulatorThumbnail::mouseExit (const juce::MouseEvent&)
{
    // isMouseOver (true) counts the children. Moving from the card onto its LED or handle leaves
    // the card as it is.
    if (! isEnabled() || isMouseOver (true))
        return;

    enlargeButton->setVisible (false);
    updateCardColour();
}

void ModulatorThumbnail::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    // The mode does not change while a button is held, so a press or drag under way keeps the
    // cursor it started with.
    if (! isEnabled() || isMouseButtonDown (true) || ! isMouseOver (true))
        return;

    setDragMode (mods.isAltDown() || dragHandle.isMouseOver (true));
}

void ModulatorThumbnail::mouseDown (const juce::MouseEvent& e)
{
    // Only an unmodified left press on the card itself counts as a click. An Alt press or a press
    // on the handle starts a drag instead.
    if (! isEnabled() || e.mods.isAltDown() || isOverDragHandle (e) || ! e.mods.isLeftButtonDown())
        return;

    if (onClick)
        onClick (e);
}

void ModulatorThumbnail::mouseDrag (const juce::MouseEvent& e)
{
    // The handle starts a modulation drag of its own.
    if (! isEnabled() || ! e.mods.isAltDown() || isOverDragHandle (e) || corvel::isIgnoredButtonPress (e))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // The container ignores a second start while its drag runs: no snapshot for nothing.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    const auto scale = dragHandle.getSnapshotScale();
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, scale);
    const juce::Point<int> topLeftAtMouse;
    // The drag carries the card's title as its description, which isInterestedInDragSource
    // compares. false keeps the drag inside this window.
    container->startDragging (juce::var (titleLabel.getText()), this, juce::ScaledImage (snapshot, scale), false, &topLeftAtMouse);
}

//==============================================================================
bool ModulatorThumbnail::isInterestedInDragSource (const SourceDetails& details)
{
    // These are the first two letters of the title, such as "LF" in "LFO 2". The title "LFO 1"
    // dragged onto "LFO 3" matches, but onto "SEQ 1" it does not.
    const auto kind = titleLabel.getText().substring (0, 2);

    // Modulation drags carry a source's name ("LfoProcessor0"), never a title's first letters.
    return isEnabled() && details.sourceComponent.get() != this && kind.length() == 2
           && details.description.toString().startsWith (kind);
}

void ModulatorThumbnail::itemDragEnter (const SourceDetails& details)
{
    // The dragged card shows a copying cursor while it is over an accepting card, and itemDragExit
    // restores the drag cursor.
    if (auto* dragged = details.sourceComponent.get())
        dragged->setMouseCursor (juce::MouseCursor::CopyingCursor);

    dropHighlight = true;
    updateCardColour();
}

void ModulatorThumbnail::itemDragExit (const SourceDetails& details)
{
    if (auto* dragged = details.sourceComponent.get())
        dragged->setMouseCursor (dragHandCursor->get());

    dropHighlight = false;
    updateCardColour();
}

void ModulatorThumbnail::itemDropped (const SourceDetails& details)
{
    if (! isEnabled())
        return;

    auto* dragged = dynamic_cast<ModulatorThumbnail*> (details.sourceComponent.get());

    // The cursor and the highlight are reset before the checks, so a rejected drop also leaves
    // both cards plain.
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor (juce::MouseCursor::NormalCursor);

    dropHighlight = false;
    updateCardColour();

    if (dragged == nullptr || dragged == this || ! isInterestedInDragSource (details))
        return;

    auto* from = dragged->frame.getContent();
    auto* to = frame.getContent();

    // Panels of one class edit modulators of one kind.
    if (from == nullptr || to == nullptr || typeid (*from) != typeid (*to) || dragged->source == nullptr || source == nullptr)
        return;

    ModulatorSettingsCopy::copy (*dragged->source, *source);
    // The target's picture is asked for again as soon as the copy is made.
    askForSnapshot();
}
}
