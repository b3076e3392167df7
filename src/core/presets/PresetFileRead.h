#pragma once

#include "core/platform/PlainFileRead.h"
#include "core/presets/PresetFile.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace corvel
{
class PresetReadRules;

/**
    One read of a preset file on a thread of its own, for whoever must not wait on the disk
    (the message thread, a thread holding a lock): its bytes, their digest and, when rules are
    given, the document those rules make of them.

    A read of the same file, by rules of the same key, still under way is joined rather than
    started again: a file whose read never returns (a share that went away) holds one thread
    for as long as the process runs, however often it is asked for. Letting go of a read never
    waits for it. Once no reader wants it any more, the thread touches nothing of JUCE nor of an
    instance after the read returns (the plug-in's module is then kept loaded until the process
    ends, see platform::keepThisModuleLoaded): only the readers' own threads make or free the
    document and the rules.

    Threads: made, asked and destroyed on any thread but the audio thread, one thread a reader;
    the notice runs on the read's thread.
*/
class PresetFileRead
{
public:
    struct Result
    {
        plainfiles::ReadStatus status = plainfiles::ReadStatus::missing;
        /** Of the bytes read (0 when none were). */
        juce::uint64 digest = 0;
        /** With rules: the checked document, or null and why the rules refuse the file. */
        std::unique_ptr<juce::XmlElement> root;
        presetfile::Refusal refusal = presetfile::Refusal::missing;
    };

    /** Starts reading the file, or joins a read of it by rules of the same key under way.
        Without rules only the bytes' digest is made. */
    PresetFileRead (const juce::File& file, std::shared_ptr<const PresetReadRules> rules);
    /** Lets go of the read without waiting for it. */
    ~PresetFileRead();

    /** Waits at most timeoutMs for the read to end; true once it has. */
    bool waitUntilDone (int timeoutMs) const;
    bool isDone() const;

    /** Called once the read has ended, on the read's thread (at once when it has ended
        already), never after this reader is gone: keep it short and thread-safe (an
        AsyncUpdater's trigger). One notice a reader; a later one replaces it. */
    void whenDone (std::function<void()> notice);

    /** What the read found, once it has ended (a document of the reader's own). */
    Result getResult() const;

    /** The same read and checks on the calling thread, for one who may wait (a host's restore,
        an instance being made). */
    static Result readHere (const juce::File& file, const std::shared_ptr<const PresetReadRules>& rules);

    /** How every read reaches the disk; tests put a reader of their own in place (one that
        blocks until they let it go, say). Plain: it may run on after the process's exit began. */
    using Reader = plainfiles::ReadBytes (*) (const char* path, std::int64_t maxBytes);
    static void setReaderForTests (Reader reader) noexcept;

    /** How many reads have a thread of their own now, their readers gone or not. */
    static int getNumReadsUnderWay() noexcept;

private:
    struct Shared;
    struct UnderWay;

    /** What the read's thread does once the bytes are in. */
    static void finish (Shared& shared, const plainfiles::ReadBytes& read);
    /** The rules' judgement of what was read, into result's root and refusal. */
    static void check (const std::string& path, const PresetReadRules& rules, const plainfiles::ReadBytes& read, Result& result);
    static UnderWay& underWay();

    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (PresetFileRead)
};
}
