#include "core/splint/SplintPresetConverter.h"
#include "core/presets/PresetFileManager.h"

namespace corvel
{
SplintPresetConverter::SplintPresetConverter (PresetFileManager& m, SplintImport i)
    : juce::Thread ("SplintPresetImport"), manager (m), import (std::move (i))
{
}

SplintPresetConverter::~SplintPresetConverter()
{
    stop();
}

void SplintPresetConverter::start()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (importing)
        return;

    importing = true;
    progress = 0.0;
    converted = skipped = failed = 0;
    startThread();
}

void SplintPresetConverter::stop()
{
    // A host may close the editor, and with it the import, from a thread of its own that
    // holds the message manager's lock (VST3 on Linux).
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    stopThread (stopTimeoutMs);
    cancelPendingUpdate();

    // Presets converted before the stop are listed all the same.
    if (std::exchange (importing, false) && converted > 0)
        manager.refreshUserList();
}

void SplintPresetConverter::run()
{
    const auto result = import.importAll ([this] { return threadShouldExit(); },
                                          [this] (double done) { progress = done; });
    converted = result.converted;
    skipped = result.skipped;
    failed = result.failed;

    triggerAsyncUpdate();
}

void SplintPresetConverter::handleAsyncUpdate()
{
    // The worker's last act was to post this: wait for its very end, so a new start can run.
    waitForThreadToExit (-1);
    importing = false;

    SplintImportResult result;
    result.converted = converted;
    result.skipped = skipped;
    result.failed = failed;
    result.splintFolder = import.getSplintFolder();

    manager.refreshUserList();

    if (onFinished)
        onFinished (result);
}
}
