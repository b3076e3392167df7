/*
 * Owns the modulator frames and their thumbnails and switches between the two. showModulator
 * leaves at most one frame visible. Any frame's visibility change, heard through the component
 * listener, shows the thumbnails only while no frame is visible. updateLedPoll keeps an every-tick
 * callback on the editor's tick only while the gallery is visible, has thumbnails and shows no
 * frame; each tick, followLeds repaints the LEDs that changed. resized lays every frame over the
 * whole area and the thumbnails in a two-column grid.
 */
#include "modulation_ui/ModulatorsGallery.h"
#include "controls/EditorTick.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"

namespace qz
{
ModulatorsGallery::~ModulatorsGallery()
{
    // The poll goes first so that no tick calls followLeds while thumbnails are being deleted.
    ledPoll.reset();

    // Thumbnails go before frames because each thumbnail holds a reference to its frame.
    for (int i = thumbnails.size(); --i >= 0;)
        thumbnails.remove (i);

    for (int i = frames.size(); --i >= 0;)
    {
        // The listener is removed before each frame is deleted, so a dying frame does not call
        // back into the gallery.
        frames[i]->removeComponentListener (this);
        frames.remove (i);
    }
}

void ModulatorsGallery::addModulator (std::unique_ptr<FramedModulationComponent> frameToOwn)
{
    if (frameToOwn == nullptr)
        return;

    auto& frame = *frames.add (std::move (frameToOwn));
    frame.addComponentListener (this);
    // Added hidden, so a new frame does not cover the thumbnails.
    addChildComponent (frame);

    auto* thumbnail = new ModulatorThumbnail (frame);
    addAndMakeVisible (thumbnail);
    const auto index = frames.size() - 1;
    // The index is captured by value; thumbnail i shows frame i because frames and thumbnails are
    // only appended together here.
    thumbnail->onClick = [this, index] (const juce::MouseEvent&) { showModulator (index); };
    thumbnails.add (thumbnail);
    thumbnail->getTitleLabel().setText (frame.getName(), juce::dontSendNotification);
    resized();

    // Listeners hear of the frame only after its thumbnail exists and the layout is done.
    listeners.call ([this, &frame] (Listener& l) { l.modulatorAdded (this, &frame); });
}

void ModulatorsGallery::addListener (Listener* l)
{
    listeners.add (l);
}

void ModulatorsGallery::removeListener (Listener* l)
{
    listeners.remove (l);
}

void ModulatorsGallery::showModulator (int index)
{
    // Hiding all first leaves at most one frame visible; frames[index] is null when out of range,
    // so all stay hidden.
    for (auto* frame : frames)
        frame->setVisible (false);

    if (auto* frame = frames[index])
    {
        frame->setVisible (true);
        frame->toFront (true);
    }
}

FramedModulationComponent* ModulatorsGallery::getShownModulator() const noexcept
{
    for (auto* frame : frames)
        if (frame->isVisible())
            return frame;

    return nullptr;
}

void ModulatorsGallery::componentVisibilityChanged (juce::Component& c)
{
    if (dynamic_cast<FramedComponent*> (&c) == nullptr)
        return;

    const auto noFrameShown = getShownModulator() == nullptr;

    for (auto* thumbnail : thumbnails)
        thumbnail->setVisible (noFrameShown);

    updateLedPoll();
}

void ModulatorsGallery::visibilityChanged()
{
    updateLedPoll();
}

void ModulatorsGallery::parentHierarchyChanged()
{
    updateLedPoll();
}

void ModulatorsGallery::updateLedPoll()
{
    // Any one of these ends the poll: the gallery is hidden, a frame covers the thumbnails, or
    // there is nothing to follow.
    if (! isVisible() || getShownModulator() != nullptr || thumbnails.isEmpty())
    {
        ledPoll.reset();
        return;
    }

    auto& tick = corvel::editortick::of (*this);

    if (ledPoll.isRegistered() && ledPoll.isWith (tick))
        return;

    // Every tick, but never asking for the active rate: the watch rate an open editor keeps.
    ledPoll = corvel::InstanceTick::Registration (tick, [this]
    {
        followLeds();
        // False: the callback never asks for a faster tick.
        return false;
    }, corvel::InstanceTick::Cadence::everyTick);
}

bool ModulatorsGallery::followLeds()
{
    auto anyChanged = false;

    // Each LED in its own bounds: the window keeps them as regions of their own, where one
    // rectangle around them all would paint the titles, pictures and cards between them too.
    for (auto* thumbnail : thumbnails)
        if (thumbnail->isShowingSource() && thumbnail->followLed())
        {
            thumbnail->getLed().repaint();
            anyChanged = true;
        }

    if (! anyChanged)
        return false;

    // Painted now, within this tick, rather than on the window's next vertical blank.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();

    return true;
}

void ModulatorsGallery::paint (juce::Graphics& g)
{
    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) != nullptr)
        g.fillAll (findColour (corvel::colourIds::modulatorsGallery));
}

void ModulatorsGallery::resized()
{
    for (auto* frame : frames)
        frame->setBounds (getLocalBounds());

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;

    for (auto* thumbnail : thumbnails)
        grid.items.add (juce::GridItem (*thumbnail));

    grid.templateColumns = { Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)) };

    // Example: 5 thumbnails give (5 + 1) / 2 = 3 equal rows, with the last cell empty.
    for (int row = 0; row < (thumbnails.size() + 1) / 2; ++row)
        grid.templateRows.add (Track (juce::Grid::Fr (1)));

    // Example: a height of 200 gives a gap of 16 pixels in both directions.
    const auto gap = juce::Grid::Px (gapForHeight (getHeight()));
    grid.columnGap = gap;
    grid.rowGap = gap;
    grid.autoFlow = juce::Grid::AutoFlow::row;
    grid.performLayout (getLocalBounds());
}
}
