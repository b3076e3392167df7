#include "controls/SwitchWatch.h"
#include "core/ThreadRules.h"

SwitchWatch::SwitchWatch (juce::AudioProcessorValueTreeState& tree, const juce::Array<juce::RangedAudioParameter*>& switches,
                          juce::Component& p, WhileHidden hidden, std::function<void()> u)
    : AttachedParamsControlBase (tree, switches), panel (p), whileHidden (hidden), update (std::move (u))
{
    pending.post();

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->addListener (this);

    panel.addComponentListener (this);
}

SwitchWatch::~SwitchWatch()
{
    // Once a parameter's listener is removed, no call of it is running on another thread.
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->removeListener (this);

    panel.removeComponentListener (this);
}

void SwitchWatch::updateIfDue()
{
    jassert (corvel::threadrules::isMessageThread());

    showPendingValues();
    runIfDue();
}

void SwitchWatch::runIfDue()
{
    if (whileHidden == WhileHidden::wait && ! panel.isVisible())
        return;

    // Taken before the values are read: a change from now on is shown by the next tick.
    if (pending.take())
        update();
}

void SwitchWatch::parameterValueChanged (int parameterIndex, float newValue)
{
    // Raised before the polling hears of it, so the update that follows sees it.
    pending.post();

    for (int i = 0; i < parameters.size(); ++i)
        if (parameters.getUnchecked (i) != nullptr && parameters.getUnchecked (i)->getParameterIndex() == parameterIndex)
            parameterChanged (paramIDs[i], parameters.getUnchecked (i)->convertFrom0to1 (newValue));
}
