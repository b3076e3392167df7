#include "core/presets/MidiProgramsCache.h"
#include "core/Lease.h"
#include "core/SharedReadThread.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetReadRules.h"
#include "core/platform/SafeFiles.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace corvel
{
/** What the cache and the reading share: the reading may run on after the cache went. Of the
    standard library, as all the reading may hold at exit (JUCE counts its own objects still
    alive then as leaks). */
struct MidiProgramsCache::Shared
{
    Shared() : lease (*this) {}

    // Taken back by the cache's destructor: the reading then stops and publishes nothing.
    Lease<Shared> lease;
    mutable std::mutex lock;
    std::condition_variable changed;
    bool filled = false, reading = false;
    std::shared_ptr<const Programs> programs;

    void publish (std::shared_ptr<const Programs> list)
    {
        const std::lock_guard<std::mutex> guard (lock);
        programs = std::move (list);
        filled = true;
        reading = false;
        changed.notify_all();
    }

    static void readPrograms (Shared& shared, const juce::Array<juce::File>& files, const PresetReadRules& rules)
    {
        // Every file read before any is parsed: a read given up once the cache has gone never
        // returns to this job (see SharedReadThread), which then holds nothing JUCE counts at
        // exit, such as a document or a list of programs.
        std::vector<std::pair<juce::File, std::string>> read;

        for (auto& file : files)
        {
            if (shared.lease.isWanted())
                return;

            // A file whose read the process gave up (a share that went away): no program, and
            // not read again, which would hold another thread.
            if (presetfile::isHidden (file) || SharedReadThread::isPending (file))
                continue;

            if (auto bytes = safefiles::readRegularFile (file, presetfile::maxFileBytes))
                read.emplace_back (file, std::string (static_cast<const char*> (bytes->getData()), bytes->getSize()));
        }

        auto made = std::make_shared<Programs>();

        for (auto& [file, bytes] : read)
        {
            // A program is a file a load would take, as far as the first piece tells.
            const juce::MemoryBlock block (bytes.data(), bytes.size());

            if (auto document = rules.checkBytes (block, file).root; document != nullptr && rules.firstPieceFindsItsElement (*document))
            {
                const auto path = file.getFullPathName();
                made->documentsByPath.set (path, document.get());
                made->documents.add (document.release());
                made->paths.add (path);
            }
        }

        shared.lease.use ([&made] (Shared& s) { s.publish (std::move (made)); });
    }
};

MidiProgramsCache::MidiProgramsCache() : shared (std::make_shared<Shared>())
{
}

MidiProgramsCache::~MidiProgramsCache()
{
    shared->lease.takeBack();
    // The last holder of the shared thread waits a moment for a read under way (see
    // SharedReadThread).
    reads.reset();
}

void MidiProgramsCache::fill (const juce::File& folder, std::shared_ptr<const PresetReadRules> rules)
{
    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        // Filled once per process; other instances share what the first one found.
        if (shared->filled)
            return;

        shared->filled = true;
        shared->reading = true;
    }

    // By the folder's listing alone: the reads are the shared thread's.
    juce::Array<juce::File> files;

    for (auto& entry : presetfile::findFileEntries (folder, rules->getExtension(), false))
        files.add (entry.file);

    reads = SharedReadThread::get();
    const auto posted = reads->post ([state = shared, files, rules] { Shared::readPrograms (*state, files, *rules); });

    if (! posted)
        shared->publish (nullptr);
}

bool MidiProgramsCache::isFilled() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return shared->filled;
}

std::shared_ptr<const MidiProgramsCache::Programs> MidiProgramsCache::getPrograms() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return shared->programs;
}

void MidiProgramsCache::publish (std::shared_ptr<const Programs> programs)
{
    shared->publish (std::move (programs));
}

bool MidiProgramsCache::waitUntilRead (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (shared->lock);
    return shared->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), [this] { return ! shared->reading; });
}
}
