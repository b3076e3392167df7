#pragma once

#include "core/DetachableWorker.h"
#include "core/splint/SplintImport.h"

#include <atomic>
#include <functional>
#include <memory>

namespace corvel
{
class PresetLists;

/**
    The import worker: converts Splint presets on a thread of its own (never overwriting a
    preset of ours), then, on the message thread, follows the user folder in the preset lists
    (their listeners hear userListChanged) and reports the result.

    A progress window drives it: start() once, poll getProgress() from a timer, and close on
    onFinished. Stopping never kills the worker: it is asked to stop after the preset it is
    converting, waited for at most stopTimeoutMs, and otherwise left to finish that preset on
    its own (a read that blocks on a network folder), touching nothing but files.
*/
class SplintPresetConverter
{
public:
    static constexpr int stopTimeoutMs = DetachableWorker::defaultWaitMs;

    /** Message thread. The lists must outlive the converter. */
    SplintPresetConverter (PresetLists& lists, SplintImport import);

    /** Stops the worker (see stop). */
    ~SplintPresetConverter();

    /** Starts the import of every Splint preset; nothing happens while one is running.
        Message thread, or a thread holding the message manager's lock. */
    void start();

    /** Starts the import of these Splint presets (files below the Splint folder). */
    void start (juce::Array<juce::File> presets);

    /** Asks the worker to stop after the preset it is converting and waits at most
        stopTimeoutMs, never killing it. When it had converted presets, the user list is
        rescanned all the same; onFinished is not called. Message thread, or a thread holding
        the message manager's lock. */
    void stop();

    /** True from start() until the result has been reported. */
    bool isImporting() const noexcept { return worker.isRunning(); }

    /** The share of the Splint presets handled so far, 0 to 1. Any thread. */
    double getProgress() const noexcept { return progress != nullptr ? progress->done.load() : 0.0; }

    /** Called on the message thread when the import has ended, after the user list was
        rescanned. */
    std::function<void (const SplintImportResult&)> onFinished;

private:
    /** Written by the worker, which may outlive the converter. */
    struct Progress
    {
        std::atomic<double> done { 0.0 };
        // Read once the worker has returned.
        SplintImportResult result;
    };

    void begin (std::function<juce::Array<juce::File>()> findPresets);
    void finished();

    PresetLists& lists;
    const SplintImport import;
    std::shared_ptr<Progress> progress;
    DetachableWorker worker { "SplintImport" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplintPresetConverter)
};
}
