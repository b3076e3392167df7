#pragma once

#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/ModulatorThumbnail.h"

#include <memory>

namespace qz
{
/**
    The middle of the modulation area: keeps the modulator frames and one live thumbnail per
    frame, laid out in a two-column grid while no frame is shown. A click on a thumbnail shows
    its frame over the whole gallery and hides every thumbnail; the frame's "Minimize" brings
    them back. The modulator tabs follow the frames through the listener.

    While thumbnails show, the gallery follows their LEDs on the editor's tick at the pace it
    runs (the watch rate when nothing else is pending: these are miniatures, and the frame's
    own LED keeps the faster pace), repaints each LED that changed in its own bounds and paints
    them at once, so that a tick costs one paint of the LEDs alone and the window's vblank timer
    does not run for it.

    Message thread only.
*/
class ModulatorsGallery : public juce::Component,
                          private juce::ComponentListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A frame was added (the gallery keeps it). */
        virtual void modulatorAdded (ModulatorsGallery*, FramedComponent* frame) = 0;
    };

    ModulatorsGallery() = default;
    ~ModulatorsGallery() override;

    /** Takes ownership of the frame, which stays hidden, and makes its thumbnail. */
    void addModulator (std::unique_ptr<FramedModulationComponent> frame);

    /** Listeners are told from the last registered to the first. */
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Shows the frame of that index over the gallery (the thumbnails hide), hiding any
        other; an index out of range only hides them all. */
    void showModulator (int index);

    int getNumModulators() const noexcept { return frames.size(); }
    FramedModulationComponent* getModulator (int index) const noexcept { return frames[index]; }
    ModulatorThumbnail* getThumbnail (int index) const noexcept { return thumbnails[index]; }
    /** The frame shown, or null while the thumbnails are. */
    FramedModulationComponent* getShownModulator() const noexcept;

    /** The grid's column and row gap for a gallery of that height. */
    static int gapForHeight (int height) noexcept { return (int) (0.08f * (float) height); }

    /** One tick's work while thumbnails show: recolours the LEDs that moved and repaints
        each in its own bounds, painted at once; true when one was repainted. */
    bool followLeds();

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void updateLedPoll();

    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<FramedModulationComponent> frames;
    juce::OwnedArray<ModulatorThumbnail> thumbnails;
    corvel::InstanceTick::Registration ledPoll; // last: gone first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorsGallery)
};
}
