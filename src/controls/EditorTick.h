#pragma once

#include "core/InstanceTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace corvel
{
/**
    Where interface code finds the tick it polls on. An editor has no timer of its own, and
    neither have its controls, panels and windows: each registers with its plug-in instance's
    tick (corvel::InstanceTick) and asks for a tick when it has work.
*/
namespace editortick
{
/** The tick of the processor's instance; the free-standing tick for a processor that is
    none of ours (tests). */
InstanceTick& of (juce::AudioProcessor&);

/** The tick of the plug-in editor holding the component (the component itself or one of its
    parents), else the free-standing tick (popup menus, the gallery, tests). Message thread. */
InstanceTick& of (const juce::Component&);

/** Whether the component and all its parents are visible in a window on the desktop. Cheap
    enough for every tick: unlike isShowing, it does not ask the window system whether the
    window is minimised. Message thread. */
bool isOnScreen (const juce::Component&);
}

/**
    Runs a check of what lies under the pointer on a tick: on the next active tick after any
    mouse event over an area and its children, and on every tick (at the watch rate) while the
    pointer is over them. A still pointer there costs one check a watch interval, a moving one
    is followed at the active rate, and a pointer elsewhere costs nothing. Message thread.
*/
class PointerFollower : private juce::MouseListener
{
public:
    PointerFollower() = default;
    ~PointerFollower() override;

    /** Starts following the pointer over the area; replaces what it followed before. */
    void follow (juce::Component& area, InstanceTick& tick, std::function<void()> check);
    void stop();

    bool isFollowing() const noexcept { return registration.isRegistered(); }

private:
    void mouseEnter (const juce::MouseEvent&) override { registration.requestTick(); }
    void mouseExit (const juce::MouseEvent&) override { registration.requestTick(); }
    void mouseMove (const juce::MouseEvent&) override { registration.requestTick(); }
    void mouseDrag (const juce::MouseEvent&) override { registration.requestTick(); }
    void mouseDown (const juce::MouseEvent&) override { registration.requestTick(); }
    void mouseUp (const juce::MouseEvent&) override { registration.requestTick(); }

    juce::Component::SafePointer<juce::Component> area;
    InstanceTick::Registration registration;

    JUCE_DECLARE_NON_COPYABLE (PointerFollower)
};
}
