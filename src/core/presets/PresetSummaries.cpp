#include "core/presets/PresetSummaries.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetRoots.h"

#include <map>
#include <memory>

namespace corvel::presetsummaries
{
PresetSummaryCache& cacheOf (const PresetFileChecker& checker)
{
    // Kept for the whole process: instances come and go, their folders stay.
    static juce::CriticalSection lock;
    static std::map<juce::String, std::unique_ptr<PresetSummaryCache>> caches;

    const auto& roots = checker.getRoots();
    const auto key = roots.extension + "\n" + roots.factory.getFullPathName() + "\n" + roots.designers.getFullPathName()
                     + "\n" + roots.user.getFullPathName();
    const juce::ScopedLock sl (lock);
    auto& cache = caches[key];

    if (cache == nullptr)
        cache = std::make_unique<PresetSummaryCache>();

    return *cache;
}

PresetSummary get (const PresetFileChecker& checker, const juce::File& file)
{
    return get (checker, cacheOf (checker), file);
}

PresetSummary get (const PresetFileChecker& checker, PresetSummaryCache& cache, const juce::File& file)
{
    return cache.get (file, [&checker] (const juce::File& f) { return checker.readPresetSummary (f); });
}

PresetSummary get (const PresetFileChecker& checker, PresetSummaryCache& cache, const folderscan::Entry& walked)
{
    return cache.get (walked, [&checker] (const juce::File& f) { return checker.readPresetSummary (f); });
}

void moved (const PresetFileChecker& checker, const juce::File& from, const juce::File& to)
{
    cacheOf (checker).moved (from, to);
}

void forget (const PresetFileChecker& checker, const juce::File& file)
{
    cacheOf (checker).forget (file);
}

void keepOnlyBelow (const PresetFileChecker& checker, const juce::File& folder, const juce::StringArray& listedPaths)
{
    cacheOf (checker).keepOnlyBelow (folder, listedPaths);
}
}
