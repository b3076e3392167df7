#pragma once

#include "core/splint/SplintImport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <utility>

namespace corvel
{
class PresetFileManager;

/**
    The import worker: converts every Splint preset on a thread of its own (never overwriting a
    preset of ours), then, on the message thread, rescans the preset manager's user presets
    (its listeners hear userListChanged) and reports the result.

    A progress window drives it: start() once, poll getProgress() from a timer, and close on
    onFinished. Destroying it stops the worker, waiting at most stopTimeoutMs.
*/
class SplintPresetConverter : private juce::Thread,
                              private juce::AsyncUpdater
{
public:
    static constexpr int stopTimeoutMs = 1000;

    /** Message thread. The manager must outlive the worker. */
    SplintPresetConverter (PresetFileManager& manager, SplintImport import);

    /** Stops the worker (see stop). */
    ~SplintPresetConverter() override;

    /** Starts the import; nothing happens while one is running. Message thread, or a thread
        holding the message manager's lock. */
    void start();

    /** Asks the worker to stop after the preset it is converting and waits at most
        stopTimeoutMs. When it had converted presets, the user list is rescanned all the same;
        onFinished is not called. Message thread, or a thread holding the message manager's
        lock. */
    void stop();

    /** True from start() until the result has been reported. */
    bool isImporting() const noexcept { return importing; }

    /** The share of the Splint presets handled so far, 0 to 1. Any thread. */
    double getProgress() const noexcept { return progress.load(); }

    /** Called on the message thread when the import has ended, after the user list was
        rescanned. */
    std::function<void (const SplintImportResult&)> onFinished;

private:
    void run() override;
    void handleAsyncUpdate() override;

    PresetFileManager& manager;
    const SplintImport import;
    std::atomic<double> progress { 0.0 };
    // Written by the worker before it hands over to the message thread.
    std::atomic<int> converted { 0 }, skipped { 0 }, failed { 0 };
    bool importing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplintPresetConverter)
};
}
