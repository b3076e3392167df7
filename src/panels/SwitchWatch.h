#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/**
    Follows a panel's on/off parameters for it. A change of any of them, on whatever thread it
    comes (the audio thread when the host automates), only raises a flag and asks for a tick:
    no message, no lock, no allocation. On that tick, on the message thread, the flag is taken
    and the panel's update runs; a change that comes during the update is taken by the next
    tick. The flag starts raised, so the first tick shows the stored values.

    A watch that waits while hidden keeps the flag while its panel is not visible, and runs
    at the first tick after the panel is shown.

    Built and destroyed on the message thread.
*/
class SwitchWatch : private juce::AudioProcessorParameter::Listener,
                    private juce::ComponentListener,
                    private juce::Timer
{
public:
    enum class WhileHidden
    {
        update,
        wait
    };

    /** Ticks with the processor's editor; the panel must outlive the watch. */
    SwitchWatch (juce::AudioProcessor&, juce::Component& panel, WhileHidden, std::function<void()> update);
    ~SwitchWatch() override;

    /** Follows one more parameter, which must outlive the watch. */
    void watch (juce::AudioProcessorParameter&);

    /** Runs the update now when a change waits for it and the panel may show it; what a
        tick does. Message thread. */
    void updateIfDue();

    bool isPending() const noexcept { return pending.load(); }

    static constexpr int intervalMs = 40;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void componentVisibilityChanged (juce::Component&) override;
    void timerCallback() override { updateIfDue(); }
    void requestTick() noexcept;

    juce::Component& panel;
    const WhileHidden whileHidden;
    const std::function<void()> update;
    juce::Array<juce::AudioProcessorParameter*> watched;
    std::atomic<bool> pending { true };

    JUCE_DECLARE_NON_COPYABLE (SwitchWatch)
};
