/*
 * Runs each preset read on a detached thread and lets every reader of the same path and rules key
 * share it through one Shared record, which a process-wide map holds only weakly until the read
 * finishes. The constructor either joins a registered record or makes one and starts its thread.
 * finish runs on that thread: it unregisters the record, stores the status and digest, and runs
 * the rules' checks only while a reader still holds rules. It then marks the record done, calls
 * the notices and wakes the waiters. Readers query the record under its mutex, and the last one to
 * leave takes the document and rules out to free them itself.
 */
#include "core/presets/PresetFileRead.h"
#include "core/platform/Platform.h"
#include "core/ThreadRules.h"
#include "core/presets/PresetReadRules.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

namespace corvel
{
// Of the standard library, as everything a read touches once its readers are gone.
struct PresetFileRead::Shared
{
    std::string path, key;

    mutable std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    // Counts live PresetFileRead objects, not threads. At zero the last one takes root and rules
    // away, and finish then skips the checks.
    int readers = 0;
    // One notice per reader, keyed by its address, so that its destructor erases exactly its own.
    std::map<const PresetFileRead*, std::function<void()>> notices;

    plainfiles::ReadStatus status = plainfiles::ReadStatus::missing;
    juce::uint64 digest = 0;

    // JUCE's: made and freed only while a reader holds the read (see the destructor).
    std::shared_ptr<const PresetReadRules> rules;
    std::unique_ptr<juce::XmlElement> root;
    presetfile::Refusal refusal = presetfile::Refusal::missing;
};

/** The reads under way, by file and rules, so that one still under way is joined. */
struct PresetFileRead::UnderWay
{
    std::mutex lock;
    // Weak references, so the registry never keeps a record alive. An expired entry reads as
    // absent, and a new read is started.
    std::map<std::string, std::weak_ptr<Shared>> reads;
};

namespace
{
    plainfiles::ReadBytes readFromDisk (const char* path, std::int64_t maxBytes)
    {
        return plainfiles::readRegular (path, maxBytes);
    }

    // An atomic function pointer, so tests may swap it while reads run. Each read loads it once.
    std::atomic<PresetFileRead::Reader> currentReader { &readFromDisk };
    std::atomic<int> readsUnderWay { 0 };

    presetfile::Refusal refusalOf (plainfiles::ReadStatus status)
    {
        using plainfiles::ReadStatus;

        switch (status)
        {
            case ReadStatus::read:       return presetfile::Refusal::none;
            case ReadStatus::notRegular: return presetfile::Refusal::notRegularFile;
            case ReadStatus::tooLarge:   return presetfile::Refusal::tooLarge;
            // A failed read gets the same refusal as a missing file.
            case ReadStatus::missing:
            case ReadStatus::failed:     break;
        }

        return presetfile::Refusal::missing;
    }
}

PresetFileRead::UnderWay& PresetFileRead::underWay()
{
    // Never destroyed: a read may end while the process exits.
    static auto* reads = new UnderWay();
    return *reads;
}

void PresetFileRead::setReaderForTests (Reader reader) noexcept
{
    currentReader = reader != nullptr ? reader : &readFromDisk;
}

int PresetFileRead::getNumReadsUnderWay() noexcept
{
    return readsUnderWay.load();
}

PresetFileRead::PresetFileRead (const juce::File& file, std::shared_ptr<const PresetReadRules> rules)
{
    jassert (! threadrules::isAudioThread());

    const auto path = file.getFullPathName().toStdString();
    // Reads share a thread only when this whole text matches: the same path and the same rules key
    // (an empty key without rules).
    const auto key = path + '\n' + (rules != nullptr ? rules->getKey().toStdString() : std::string());
    auto& reads = underWay();

    {
        const std::lock_guard<std::mutex> guard (reads.lock);

        if (auto found = reads.reads.find (key); found != reads.reads.end())
            shared = found->second.lock();

        // Found alive means finish has not yet erased the entry. Because finish erases under this
        // same registry lock before it checks, rules supplied here still count.
        if (shared != nullptr)
        {
            const std::lock_guard<std::mutex> held (shared->lock);
            ++shared->readers;

            // Its readers may all have gone before: the rules went with them.
            if (shared->rules == nullptr)
                shared->rules = std::move (rules);

            return;
        }

        shared = std::make_shared<Shared>();
        shared->path = path;
        shared->key = key;
        shared->readers = 1;
        shared->rules = std::move (rules);
        // This reader and the thread below hold the strong references.
        reads.reads[key] = shared;
    }

    try
    {
        // Counted before the thread exists and uncounted by the thread after finish, so the count
        // covers the read's whole life.
        ++readsUnderWay;
        std::thread ([read = shared]
        {
            ::pthread_setname_np (::pthread_self(), "PresetRead");
            // Uses only the path copied into Shared, so the thread never touches the reader or its
            // File.
            const auto bytes = currentReader.load() (read->path.c_str(), presetfile::maxFileBytes);
            finish (*read, bytes);
            --readsUnderWay;
        }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: a read that found nothing.
        --readsUnderWay;
        finish (*shared, {});
    }
}

void PresetFileRead::finish (Shared& shared, const plainfiles::ReadBytes& read)
{
    {
        auto& reads = underWay();
        const std::lock_guard<std::mutex> guard (reads.lock);

        // Only its own entry goes. From here on, a reader made later starts a fresh read of the
        // disk instead of joining this one.
        if (auto found = reads.reads.find (shared.key); found != reads.reads.end() && found->second.lock().get() == &shared)
            reads.reads.erase (found);
    }

    const std::lock_guard<std::mutex> held (shared.lock);
    shared.status = read.status;
    shared.digest = read.status == plainfiles::ReadStatus::read ? plainfiles::digestOf (read.bytes.data(), read.bytes.size()) : 0;

    // With readers there, JUCE and their rules live on until they let go, which waits for this.
    if (shared.readers > 0 && shared.rules != nullptr)
    {
        // Runs under the record's lock, so the last reader cannot take and free the rules during
        // the check.
        Result checked;
        check (shared.path, *shared.rules, read, checked);
        shared.root = std::move (checked.root);
        shared.refusal = checked.refusal;
    }

    shared.done = true;

    // Notices run with the lock held. A reader's destructor, which erases its notice under that
    // lock, therefore either comes first or waits for the call to end.
    for (auto& entry : shared.notices)
        entry.second();

    shared.ended.notify_all();
}

void PresetFileRead::check (const std::string& path, const PresetReadRules& rules, const plainfiles::ReadBytes& read, Result& result)
{
    const juce::File file (juce::String::fromUTF8 (path.c_str(), (int) path.size()));
    result.refusal = refusalOf (read.status);

    // As PresetReadRules::checkFile judges a file, in its order.
    if (read.status != plainfiles::ReadStatus::missing && read.status != plainfiles::ReadStatus::notRegular
        && presetfile::isHidden (file))
        result.refusal = presetfile::Refusal::hidden;

    // By here a hidden file that was read, too large or failed is refused as hidden. Only missing
    // or non-regular files keep their own refusal, and only a file fully read goes on to the
    // rules.
    if (result.refusal != presetfile::Refusal::none)
        return;

    auto checked = rules.checkBytes (juce::MemoryBlock (read.bytes.data(), read.bytes.size()), file);
    result.root = std::move (checked.root);
    result.refusal = checked.refusal;
}

PresetFileRead::Result PresetFileRead::readHere (const juce::File& file, const std::shared_ptr<const PresetReadRules>& rules)
{
    const auto path = file.getFullPathName().toStdString();
    const auto read = currentReader.load() (path.c_str(), presetfile::maxFileBytes);

    Result result;
    result.status = read.status;
    result.digest = read.status == plainfiles::ReadStatus::read ? plainfiles::digestOf (read.bytes.data(), read.bytes.size()) : 0;

    if (rules != nullptr)
        check (path, *rules, read, result);

    return result;
}

PresetFileRead::~PresetFileRead()
{
    std::unique_ptr<juce::XmlElement> rootToFree;
    std::shared_ptr<const PresetReadRules> rulesToFree;
    bool underWayStill = false;

    {
        const std::lock_guard<std::mutex> held (shared->lock);
        shared->notices.erase (this);

        // The last reader moves document and rules into locals, so they are freed on this thread
        // after the lock is released, never on the read's thread.
        if (--shared->readers == 0)
        {
            rootToFree = std::move (shared->root);
            rulesToFree = std::move (shared->rules);
            underWayStill = ! shared->done;
        }
    }

    // Its thread runs on: the code it runs stays loaded whatever the host does to the module.
    if (underWayStill)
        platform::keepThisModuleLoaded();
}

bool PresetFileRead::waitUntilDone (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (shared->lock);
    // A negative timeout becomes zero, a mere look. The predicate ignores spurious wakes, and its
    // value is the result.
    return shared->ended.wait_for (held, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [this] { return shared->done; });
}

bool PresetFileRead::isDone() const
{
    const std::lock_guard<std::mutex> held (shared->lock);
    return shared->done;
}

void PresetFileRead::whenDone (std::function<void()> notice)
{
    // Declared before the guard, so it is destroyed after the guard unlocks.
    std::function<void()> replaced;
    const std::lock_guard<std::mutex> held (shared->lock);

    if (shared->done)
    {
        // Already done: runs at once, on the calling thread, with the lock held.
        notice();
        return;
    }

    // The replaced one is freed outside the lock, as every notice of a reader.
    replaced = std::exchange (shared->notices[this], std::move (notice));
}

PresetFileRead::Result PresetFileRead::getResult() const
{
    const std::lock_guard<std::mutex> held (shared->lock);
    jassert (shared->done);

    Result result;
    result.status = shared->status;
    result.digest = shared->digest;
    result.refusal = shared->refusal;

    // A deep copy, so each reader owns its document while the shared one stays for the others.
    if (shared->root != nullptr)
        result.root = std::make_unique<juce::XmlElement> (*shared->root);

    return result;
}
}
