#include "core/presets/PresetSummaries.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetRoots.h"
#include "core/ThreadRules.h"

#include <map>

namespace corvel::presetsummaries
{
namespace
{
    struct Caches
    {
        juce::CriticalSection lock;
        std::map<juce::String, std::shared_ptr<PresetSummaryCache>> byKey;
    };

    // Kept for the whole process: instances come and go, their folders stay. Never destroyed,
    // so a reader that outlives the last instance finds it as it was.
    Caches& caches()
    {
        static auto* kept = new Caches();
        return *kept;
    }
}

std::shared_ptr<PresetSummaryCache> cacheFor (const PresetRoots& roots, const PresetReadRules& rules)
{
    const auto key = rules.getKey() + "\n" + roots.factory.getFullPathName() + "\n" + roots.designers.getFullPathName()
                     + "\n" + roots.user.getFullPathName();
    auto& all = caches();
    const threadrules::MemoryOnlyLock held (all.lock);
    auto& cache = all.byKey[key];

    if (cache == nullptr)
        cache = std::make_shared<PresetSummaryCache>();

    return cache;
}

PresetSummaryCache& cacheOf (const PresetFileChecker& checker)
{
    // The process's map holds it until forgetEverything, which no one calls while readers live.
    return *cacheFor (checker.getRoots(), *checker.getRules());
}

void forgetEverything()
{
    auto& all = caches();
    const threadrules::MemoryOnlyLock held (all.lock);
    all.byKey.clear();
}

PresetSummary get (const PresetFileChecker& checker, const juce::File& file)
{
    return get (checker, cacheOf (checker), file);
}

PresetSummary get (const PresetFileChecker& checker, PresetSummaryCache& cache, const juce::File& file)
{
    return cache.get (file, [rules = checker.getRules()] (const juce::File& f) { return rules->readSummary (f); });
}

PresetSummary get (const PresetFileChecker& checker, PresetSummaryCache& cache, const folderscan::Entry& walked)
{
    return cache.get (walked, [rules = checker.getRules()] (const juce::File& f) { return rules->readSummary (f); });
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
    cacheOf (checker).keepOnlyBelow (folder, listedPaths.strings);
}
}
