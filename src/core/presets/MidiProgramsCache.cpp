#include "core/presets/MidiProgramsCache.h"
#include "core/Lease.h"
#include "core/SharedReadThread.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetReadRules.h"

namespace corvel
{
/** What the cache and the reading share: the reading may run on after the cache went. */
struct MidiProgramsCache::Shared
{
    Shared() : lease (*this) {}

    // Taken back by the cache's destructor: the reading then stops and publishes nothing.
    Lease<Shared> lease;
    mutable juce::CriticalSection lock;
    bool filled = false;
    std::shared_ptr<const Programs> programs;
    // Signalled once the programs are published, or when none will be.
    juce::WaitableEvent read { true };

    void publish (std::shared_ptr<const Programs> list)
    {
        const juce::ScopedLock sl (lock);
        programs = std::move (list);
        filled = true;
        read.signal();
    }

    static void readPrograms (Shared& shared, const juce::Array<juce::File>& files, const PresetReadRules& rules)
    {
        auto made = std::make_shared<Programs>();

        for (auto& file : files)
        {
            if (shared.lease.isWanted())
                return;

            // A program is a file a load would take, as far as the first piece tells.
            if (auto document = rules.checkFile (file).root; document != nullptr && rules.firstPieceFindsItsElement (*document))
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
    shared->read.signal();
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
        const juce::ScopedLock sl (shared->lock);

        // Filled once per process; other instances share what the first one found.
        if (shared->filled)
            return;

        shared->filled = true;
        shared->read.reset();
    }

    // By the folder's listing alone: the reads are the shared thread's.
    juce::Array<juce::File> files;

    for (auto& entry : presetfile::findFileEntries (folder, rules->getExtension(), false))
        files.add (entry.file);

    reads = SharedReadThread::get();
    const auto posted = reads->post ([state = shared, files, rules] { Shared::readPrograms (*state, files, *rules); });

    if (! posted)
        shared->read.signal();
}

bool MidiProgramsCache::isFilled() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->filled;
}

std::shared_ptr<const MidiProgramsCache::Programs> MidiProgramsCache::getPrograms() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->programs;
}

void MidiProgramsCache::publish (std::shared_ptr<const Programs> programs)
{
    shared->publish (std::move (programs));
}

bool MidiProgramsCache::waitUntilRead (int timeoutMs) const
{
    return shared->read.wait (timeoutMs);
}
}
