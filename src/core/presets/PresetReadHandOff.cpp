/*
 * Hands one preset-file read at a time to the message thread. start cancels any pending read,
 * starts a new one and waits up to getWaitMs. A read done in time reaches then at once; otherwise
 * its completion posts an async update that hands the result on later. cancel drops the read
 * together with its callback.
 */
#include "core/presets/PresetReadHandOff.h"
#include "core/ThreadRules.h"

#include <atomic>

namespace corvel
{
namespace
{
    std::atomic<int> waitMs { PresetReadHandOff::defaultWaitMs };
}

int PresetReadHandOff::getWaitMs() noexcept
{
    return waitMs.load();
}

void PresetReadHandOff::setWaitMsForTests (int ms) noexcept
{
    waitMs = ms;
}

PresetReadHandOff::~PresetReadHandOff()
{
    cancel();
}

bool PresetReadHandOff::start (const juce::File& file, std::shared_ptr<const PresetReadRules> rules, Then then)
{
    jassert (threadrules::isMessageThread());

    cancel();
    auto read = std::make_unique<PresetFileRead> (file, std::move (rules));

    if (read->waitUntilDone (getWaitMs()))
    {
        then (read->getResult());
        return true;
    }

    // The completion may arrive off the message thread, so it only posts an update.
    read->whenDone ([this] { triggerAsyncUpdate(); });
    pending = std::move (read);
    pendingThen = std::move (then);
    return false;
}

void PresetReadHandOff::cancel()
{
    jassert (threadrules::isMessageThread());

    // Its notice goes with it: nothing of it reaches this object afterwards.
    pending.reset();
    pendingThen = nullptr;
    cancelPendingUpdate();
}

void PresetReadHandOff::handleAsyncUpdate()
{
    // A stale update, from a read that was replaced or cancelled, finds nothing finished and
    // returns.
    if (pending == nullptr || ! pending->isDone())
        return;

    // Taken first: what then does may start the next read.
    const auto read = std::move (pending);
    const auto then = std::move (pendingThen);
    pendingThen = nullptr;
    then (read->getResult());
}
}
