#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace corvel
{
/**
    Hover, press and show transitions of one widget, which looks read to fade colours. It
    listens to the widget's mouse and visibility events, counts for each kind of event how
    long ago it last started, and repaints the widget on every tick of its editor's tick until
    every transition has run its course; then it stops asking for ticks. Time is counted in
    ticks (40 ms each), not read from a clock. It holds the widget by weak reference and does
    nothing once the widget is gone.

    A press that opens a menu (or any other modal component) takes the pointer away: JUCE
    tells the widget nothing of the pointer leaving while the menu is up. So when a press or
    release leaves a new modal component on top, the hover is looked at again once it closes,
    and fades out when the pointer is no longer over the widget.

    Message thread only.
*/
class ComponentMouseAnimator : public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    /** Each state has a channel of the same index; channel 0 never animates. */
    enum State
    {
        idle = 0,
        enter,
        exit,
        down,
        up,
        shown
    };

    /** Exists exactly while the mouse is over the widget; its destruction starts the exit. */
    class HoverToken
    {
    public:
        explicit HoverToken (ComponentMouseAnimator& owner) : animator (&owner) {}
        ~HoverToken();

        /** Lets the token go without starting anything (the animator is being destroyed). */
        void release() noexcept { animator = nullptr; }

    private:
        ComponentMouseAnimator* animator;
        JUCE_DECLARE_NON_COPYABLE (HoverToken)
    };

    ComponentMouseAnimator() = default;
    ~ComponentMouseAnimator() override;

    /** Listens to the component (and its children when asked), or to nothing when it is null,
        and gives every channel but 0 this duration, already run out. */
    void attachTo (juce::Component*, int durationMs, bool includeChildren);

    /** The mouse-enter fade's own duration, already run out (0 for an instant fade-in). */
    void setEnterDuration (int durationMs);

    /** One tick: what the editor's tick calls while a transition runs. */
    void timerCallback();
    /** True while a transition runs (the animator is ticked). */
    bool isTimerRunning() const noexcept { return ticking; }
    virtual void repaintComponent();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void componentVisibilityChanged (juce::Component&) override;

    /** 0 to 1: fades in over the enter time, stays 1 while hovered, fades out over the exit
        time. A disabled widget reads 0. */
    float getHoverProgress (bool componentEnabled) const;
    /** 0 to 1 over the time since the last press; 1 at rest or when disabled. */
    float getDownProgress (bool componentEnabled) const;
    /** 0 to 1 over the time since the last release; 1 at rest or when disabled. */
    float getUpProgress (bool componentEnabled) const;
    /** 0 to 1 over the time since the widget was last shown; 1 at rest, 0 when disabled. */
    float getShownProgress (bool componentEnabled) const;

    State getState() const noexcept { return state; }
    bool isHovered() const noexcept { return hoverToken != nullptr; }

    static constexpr int tickIntervalMs = InstanceTick::activeIntervalMs;

private:
    void followModalOpenedByPress();
    void modalClosed();
    void restart (State);
    void startExit();
    void startTicking();
    void stopTimer() noexcept { ticking = false; }
    float getFraction (State channel) const noexcept;

    juce::WeakReference<juce::Component> component;
    int tickInterval = tickIntervalMs;
    std::array<int, 6> elapsed {};
    std::array<int, 6> durations {};
    State state = idle;
    std::unique_ptr<HoverToken> hoverToken;
    juce::WeakReference<juce::Component> followedModal;
    bool ticking = false;
    InstanceTick::Registration tickRegistration;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ComponentMouseAnimator)
    JUCE_DECLARE_NON_COPYABLE (ComponentMouseAnimator)
};
}
