/*
 * Keeps each widget's fade timings. A mouse or visibility event restarts one channel's elapsed
 * count at zero and asks for ticks. Each tick adds the tick interval to every channel, and the
 * getters turn elapsed over duration into a 0 to 1 progress. The hover is held by a HoverToken,
 * and destroying it starts the exit fade, so leaving the widget, a modal closing and teardown all
 * end a hover by resetting that token.
 */
#include "lookandfeel/ComponentMouseAnimator.h"
#include "controls/EditorTick.h"
#include "lookandfeel/OpenedModal.h"

namespace corvel
{
ComponentMouseAnimator::HoverToken::~HoverToken()
{
    // Null after release(), so a token dropped during the animator's teardown starts no exit.
    if (animator != nullptr)
        animator->startExit();
}

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    stopTimer();

    // Released first, so the token's destruction below starts no exit and does not restart ticking
    // on an animator that is being torn down.
    if (hoverToken != nullptr)
        hoverToken->release();

    hoverToken.reset();

    if (auto* c = component.get())
    {
        c->removeMouseListener (this);
        c->removeComponentListener (this);
    }
}

void ComponentMouseAnimator::attachTo (juce::Component* newComponent, int durationMs, bool includeChildren)
{
    stopTimer();

    if (auto* old = component.get())
    {
        old->removeMouseListener (this);
        old->removeComponentListener (this);
    }

    component = newComponent;

    if (newComponent != nullptr)
    {
        newComponent->addMouseListener (this, includeChildren);
        newComponent->addComponentListener (this);
    }

    // Elapsed equal to duration makes every channel read as finished, so nothing fades at attach.
    // Channel 0 keeps duration 0 and reads finished too.
    for (size_t channel = enter; channel <= shown; ++channel)
        durations[channel] = elapsed[channel] = durationMs;
}

void ComponentMouseAnimator::setEnterDuration (int durationMs)
{
    durations[enter] = elapsed[enter] = durationMs;
}

void ComponentMouseAnimator::restart (State newState)
{
    elapsed[(size_t) newState] = 0;
    state = newState;
    startTicking();
}

void ComponentMouseAnimator::startTicking()
{
    ticking = true;
    auto* c = component.get();
    auto& tick = c != nullptr ? editortick::of (*c) : InstanceTick::getFreeStanding();

    // Registers again only when the widget now belongs to another tick. The callback returns
    // `ticking` to say whether more ticks are wanted.
    if (! tickRegistration.isWith (tick))
        tickRegistration = InstanceTick::Registration (tick, [this]
        {
            timerCallback();
            return ticking;
        });

    tickRegistration.requestTick();
}

void ComponentMouseAnimator::startExit()
{
    if (state != exit)
        restart (exit);
}

void ComponentMouseAnimator::timerCallback()
{
    bool finished = true;

    // Every channel advances, including ones already run out, so `finished` holds only once the
    // longest running transition ends: with a duration of 200 and ticks of 40, that is after 5
    // ticks.
    for (size_t channel = 0; channel < elapsed.size(); ++channel)
    {
        elapsed[channel] += tickInterval;
        finished = finished && elapsed[channel] >= durations[channel];
    }

    if (finished && state != idle)
    {
        state = idle;
        stopTimer();
    }

    // Repaints on the finishing tick too, so the last frame at progress 1 is drawn.
    repaintComponent();
}

void ComponentMouseAnimator::repaintComponent()
{
    if (auto* c = component.get())
        c->repaint();
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    // With children included, moving onto a child sends another enter; the existing token keeps it
    // from restarting the fade-in.
    if (hoverToken != nullptr)
        return;

    if (state != enter)
        restart (enter);

    hoverToken = std::make_unique<HoverToken> (*this);
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    auto* c = component.get();

    // Moving onto a child of the widget is not leaving it.
    if (c == nullptr || c->isMouseOverOrDragging (true))
        return;

    // Destroying the token starts the exit fade.
    hoverToken.reset();
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&)
{
    if (state != down)
        restart (down);

    followModalOpenedByPress();
}

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&)
{
    if (state != up)
        restart (up);

    followModalOpenedByPress();
}

void ComponentMouseAnimator::followModalOpenedByPress()
{
    // The widget's own handler ran first: a menu it opened is modal by now.
    auto* c = component.get();
    auto* modal = c != nullptr ? findModalOpenedBy (*c) : nullptr;

    if (modal == nullptr || modal == followedModal.get())
        return;

    followedModal = modal;
    // The weak reference makes a close after the animator is gone do nothing. followedModal keeps
    // the press and the release of one menu from registering twice.
    callWhenModalCloses (*modal, [animator = juce::WeakReference<ComponentMouseAnimator> (this)]
                         {
                             if (auto* a = animator.get())
                                 a->modalClosed();
                         });
}

void ComponentMouseAnimator::modalClosed()
{
    followedModal = nullptr;
    auto* c = component.get();

    // The exit JUCE held back while the menu had the pointer.
    if (c != nullptr && hoverToken != nullptr && ! c->isMouseOver (true))
        hoverToken.reset();
}

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& c)
{
    if (c.isVisible() && state != shown)
        restart (shown);
}

float ComponentMouseAnimator::getFraction (State channel) const noexcept
{
    // Not clamped: 80 of 200 gives 0.4, and 240 of 200 gives 1.2. The getters clamp or compare
    // against 1.
    auto duration = durations[(size_t) channel];

    // A channel without duration is over as soon as it starts.
    return duration > 0 ? (float) elapsed[(size_t) channel] / (float) duration : 1.0f;
}

float ComponentMouseAnimator::getHoverProgress (bool componentEnabled) const
{
    if (! componentEnabled)
        return 0.0f;

    // Checked in order: a running fade-in, then a running fade-out (exit at 120 of 200 gives 1 -
    // 0.6 = 0.4). Once both have run out, the token decides: 1 while hovered, else 0.
    if (state != idle)
    {
        if (auto fadeIn = getFraction (enter); fadeIn < 1.0f)
            return fadeIn;

        if (auto fadeOut = getFraction (exit); fadeOut < 1.0f)
            return 1.0f - fadeOut;
    }

    return hoverToken != nullptr ? 1.0f : 0.0f;
}

float ComponentMouseAnimator::getDownProgress (bool componentEnabled) const
{
    // Idle means every channel has run out, so the press reads as complete.
    return componentEnabled && state != idle ? juce::jlimit (0.0f, 1.0f, getFraction (down)) : 1.0f;
}

float ComponentMouseAnimator::getUpProgress (bool componentEnabled) const
{
    return componentEnabled && state != idle ? juce::jlimit (0.0f, 1.0f, getFraction (up)) : 1.0f;
}

float ComponentMouseAnimator::getShownProgress (bool componentEnabled) const
{
    if (! componentEnabled)
        return 0.0f;

    return state != idle ? juce::jlimit (0.0f, 1.0f, getFraction (shown)) : 1.0f;
}
}
