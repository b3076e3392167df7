#include "panels/SwitchWatch.h"

SwitchWatch::SwitchWatch (juce::AudioProcessor&, juce::Component& p, WhileHidden hidden, std::function<void()> u)
    : panel (p), whileHidden (hidden), update (std::move (u))
{
    panel.addComponentListener (this);
    startTimer (intervalMs);
}

SwitchWatch::~SwitchWatch()
{
    // Once a parameter's listener is removed, no call of it is running on another thread.
    for (auto* parameter : watched)
        parameter->removeListener (this);

    panel.removeComponentListener (this);
}

void SwitchWatch::watch (juce::AudioProcessorParameter& parameter)
{
    watched.add (&parameter);
    parameter.addListener (this);
    pending.store (true);
    requestTick();
}

void SwitchWatch::updateIfDue()
{
    if (whileHidden == WhileHidden::wait && ! panel.isVisible())
        return;

    // Taken before the values are read: a change from now on is shown by the next tick.
    if (pending.exchange (false))
        update();
}

void SwitchWatch::parameterValueChanged (int, float)
{
    pending.store (true);
    requestTick();
}

void SwitchWatch::componentVisibilityChanged (juce::Component&)
{
    if (pending.load())
        requestTick();
}

void SwitchWatch::requestTick() noexcept
{
}
