#include "core/presets/PresetSummaries.h"
#include "core/presets/PresetFileManager.h"

#include <map>
#include <memory>

namespace corvel::presetsummaries
{
PresetSummaryCache& cacheOf (const PresetFileManager& manager)
{
    // Kept for the whole process: instances come and go, their folders stay.
    static juce::CriticalSection lock;
    static std::map<juce::String, std::unique_ptr<PresetSummaryCache>> caches;

    const auto key = manager.getExtension() + "\n" + manager.factoryRoot.getFullPathName() + "\n"
                     + manager.designersRoot.getFullPathName() + "\n" + manager.userRoot.getFullPathName();
    const juce::ScopedLock sl (lock);
    auto& cache = caches[key];

    if (cache == nullptr)
        cache = std::make_unique<PresetSummaryCache>();

    return *cache;
}

PresetSummary get (const PresetFileManager& manager, const juce::File& file)
{
    return get (manager, cacheOf (manager), file);
}

PresetSummary get (const PresetFileManager& manager, PresetSummaryCache& cache, const juce::File& file)
{
    return cache.get (file, [&manager] (const juce::File& f) { return manager.readPresetSummary (f); });
}

PresetSummary get (const PresetFileManager& manager, PresetSummaryCache& cache, const folderscan::Entry& walked)
{
    return cache.get (walked, [&manager] (const juce::File& f) { return manager.readPresetSummary (f); });
}

void moved (const PresetFileManager& manager, const juce::File& from, const juce::File& to)
{
    cacheOf (manager).moved (from, to);
}

void forget (const PresetFileManager& manager, const juce::File& file)
{
    cacheOf (manager).forget (file);
}

void keepOnlyBelow (const PresetFileManager& manager, const juce::File& folder, const juce::StringArray& listedPaths)
{
    cacheOf (manager).keepOnlyBelow (folder, listedPaths);
}
}
