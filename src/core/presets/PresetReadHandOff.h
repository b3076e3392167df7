#pragma once

#include "core/presets/PresetFileRead.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    The one read of a preset file a message-thread task waits for (a load, the look at the file
    an undo step names): started off the message thread, waited for a short while so that a
    disk that answers keeps the task "at once", and else finished later on the message thread.
    A read started next replaces one still pending, whose result is then dropped; a read that
    fails is handed on as it is, and one that never returns hands on nothing.

    Threads: the message thread, holding no lock the task's completion takes (the wait).
*/
class PresetReadHandOff : private juce::AsyncUpdater
{
public:
    using Then = std::function<void (PresetFileRead::Result)>;

    PresetReadHandOff() = default;
    ~PresetReadHandOff() override;

    /** Reads the file (by the rules, when given), replacing the read pending. When the read
        ends within getWaitMs(), then runs before start returns (true); else on the message
        thread once it ends (false). */
    bool start (const juce::File& file, std::shared_ptr<const PresetReadRules> rules, Then then);

    /** Drops the read pending: its completion never runs. */
    void cancel();

    bool isPending() const noexcept { return pending != nullptr; }

    /** How long the task's thread waits for the read before the rest is left for later:
        plenty for a disk that answers, and short enough that nothing waiting for the message
        thread (a host closing the instance) feels it. */
    static constexpr int defaultWaitMs = 150;

    /** The wait of every hand-off of the process: defaultWaitMs, unless tests set another (a
        long one, so that a load on a busy machine still ends before they look). */
    static int getWaitMs() noexcept;
    static void setWaitMsForTests (int waitMs) noexcept;

private:
    void handleAsyncUpdate() override;

    std::unique_ptr<PresetFileRead> pending;
    Then pendingThen;

    JUCE_DECLARE_NON_COPYABLE (PresetReadHandOff)
};
}
