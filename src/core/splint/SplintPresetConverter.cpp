#include "core/splint/SplintPresetConverter.h"
#include "core/presets/PresetLists.h"

namespace corvel
{
SplintPresetConverter::SplintPresetConverter (PresetLists& l, SplintImport i)
    : lists (l), import (std::move (i))
{
}

SplintPresetConverter::~SplintPresetConverter()
{
    stop();
}

void SplintPresetConverter::start()
{
    begin ([import = import] { return import.findSplintPresets(); });
}

void SplintPresetConverter::start (juce::Array<juce::File> presets)
{
    begin ([presets = std::move (presets)] { return presets; });
}

void SplintPresetConverter::begin (std::function<juce::Array<juce::File>()> findPresets)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (isImporting())
        return;

    auto state = std::make_shared<Progress>();
    progress = state;

    // The job owns copies of all it uses: stopped, it may still finish a preset on its own.
    worker.start ([state, import = import, findPresets = std::move (findPresets)] (const DetachableWorker::ShouldStop& shouldStop)
    {
        state->result = import.importPresets (findPresets(), shouldStop, [&done = state->done] (double share)
        {
            done = share;
        });
    },
    [this] { finished(); });
}

void SplintPresetConverter::stop()
{
    // A host may close the editor, and with it the import, from a thread of its own that
    // holds the message manager's lock (VST3 on Linux).
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (! worker.isRunning())
        return;

    worker.stop (stopTimeoutMs);

    // Presets converted before the stop are listed all the same.
    if (getProgress() > 0.0)
        lists.followUserFolder();
}

void SplintPresetConverter::finished()
{
    // By the names on disk: the converted files are read on the lists' check, not here.
    lists.followUserFolder();

    if (onFinished)
        onFinished (progress->result);
}
}
