#pragma once

#include "controls/AttachedParamsControlBase.h"
#include "core/PendingValue.h"

#include <functional>

/**
    Follows a panel's on/off parameters for it and runs the panel's update on the message
    thread after any of them changed.

    Every raw value counts: the tree's own listeners hear a two-state switch only when its
    snapped value changes, so a host sending 0.5 after 1 (which turns some modules off) would
    go unheard there. A change on another thread (the audio thread when the host automates)
    only raises a PendingValue notice, no message, lock or allocation beyond what the
    parameter itself takes, and is shown by the polling our attachments share
    (AttachedParamsControlBase), which wakes the tick for it: the watch owns no timer. A change
    on the message thread is shown at once.

    A watch that waits while hidden keeps a change while its panel is not visible and runs
    the update as the panel is shown. The flag starts raised: the panel calls updateIfDue once
    its controls are in place (a panel that waits while hidden is then updated as it shows).

    Built and destroyed on the message thread.
*/
class SwitchWatch : private corvel::AttachedParamsControlBase,
                    private juce::AudioProcessorParameter::Listener,
                    private juce::ComponentListener
{
public:
    enum class WhileHidden
    {
        update,
        wait
    };

    /** Follows those parameters of the tree, which must outlive the watch, as the panel, which
        must also outlive it, needs. */
    SwitchWatch (juce::AudioProcessorValueTreeState&, const juce::Array<juce::RangedAudioParameter*>& switches,
                 juce::Component& panel, WhileHidden, std::function<void()> update);
    ~SwitchWatch() override;

    /** What a tick does: shows what other threads left waiting and runs the update when a
        change waits for it and the panel may show it. Message thread. */
    void updateIfDue();

    /** Whether a change waits for the update. */
    bool isPending() const noexcept { return pending.isPending(); }

private:
    void setValue (const juce::String&, float) override { runIfDue(); }
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void componentVisibilityChanged (juce::Component&) override { runIfDue(); }
    void runIfDue();

    juce::Component& panel;
    const WhileHidden whileHidden;
    const std::function<void()> update;
    // Woken with the attachment's values, which follow each change at once.
    corvel::PendingValue<> pending;

    JUCE_DECLARE_NON_COPYABLE (SwitchWatch)
};
