#pragma once

#include "core/presets/PresetSummaryCache.h"

#include <memory>

namespace corvel
{
class PresetFileChecker;
class PresetReadRules;
class PresetRoots;

/**
    What the preset lists show of a family's files (see PresetSummary), read through the
    checker's own checks once per file and kept until the file changes. One cache serves every
    checker of the process on the same roots that reads files by the same rules: a second
    instance on the same home reads nothing the first one has read. Any thread but the audio
    thread.
*/
namespace presetsummaries
{
    /** Whether the file is a valid preset of the checker's (as isValidPresetFile), with its
        author and description. */
    PresetSummary get (const PresetFileChecker&, const juce::File& file);

    /** As get, in the checker's cache as cacheOf gave it: for a caller asking of many files. */
    PresetSummary get (const PresetFileChecker&, PresetSummaryCache& cache, const juce::File& file);

    /** As get, for a file a folder walk just found, in the checker's cache as cacheOf gave it
        (a listing of thousands of files looks that up once): the walk's look at the file
        stands for the cache's own. */
    PresetSummary get (const PresetFileChecker&, PresetSummaryCache& cache, const folderscan::Entry& walked);

    /** A rename that changed nothing in the file: what was read follows it. */
    void moved (const PresetFileChecker&, const juce::File& from, const juce::File& to);
    void forget (const PresetFileChecker&, const juce::File& file);

    /** Forgets the files below the folder that its full listing no longer holds. */
    void keepOnlyBelow (const PresetFileChecker&, const juce::File& folder, const juce::StringArray& listedPaths);

    /** The cache the checker's files are kept in: the one of its roots and rules. */
    PresetSummaryCache& cacheOf (const PresetFileChecker&);

    /** The cache of the roots and rules, shared: a reader on another thread keeps it for as
        long as it reads, whatever becomes of the instances. */
    std::shared_ptr<PresetSummaryCache> cacheFor (const PresetRoots&, const PresetReadRules&);

    /** Forgets every summary of the process and every cache: for measuring a process's first
        reads. Only while nothing reads (no instance lives). */
    void forgetEverything();
}
}
