#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
class PresetReadRules;
class SharedReadThread;

/**
    The process-wide list of "MIDI Programs" presets, shared by every processor through
    juce::SharedResourcePointer: the first processor creates it empty, the last one destroys it.

    The first processor set up fills it (fill): the folder is listed there by name, and its files
    are read on the process's shared read thread (SharedReadThread), so no host waits for them.
    The list is published whole once read and never changed afterwards; a program change that
    comes before finds no program, as with an empty folder.

    Threads: fill on the thread that sets a processor up; the list is read under the lock (the
    message thread applies program changes); the reading on the shared thread, which reaches
    the cache through a lease the destructor takes back, waiting for no read.
*/
class MidiProgramsCache
{
public:
    MidiProgramsCache();
    ~MidiProgramsCache();

    /** The programs as read: each path (sorted as the lists are) with its parsed document. */
    struct Programs
    {
        juce::StringArray paths;
        juce::OwnedArray<juce::XmlElement> documents;
        juce::HashMap<juce::String, juce::XmlElement*> documentsByPath { 101 };
    };

    /** Lists the folder's preset files and reads them on the shared thread, by the rules (a
        program is a preset whose first piece finds its element in it), once per process:
        later calls do nothing. */
    void fill (const juce::File& folder, std::shared_ptr<const PresetReadRules> rules);

    /** True once a processor asked for the list to be filled. */
    bool isFilled() const;

    /** The programs once read; null before. What it points to never changes. */
    std::shared_ptr<const Programs> getPrograms() const;

    /** Puts a list in place, as the reading does once it has read the folder: the process's
        list from then on (a later fill does nothing); null empties it. */
    void publish (std::shared_ptr<const Programs> programs);

    /** Waits at most timeoutMs for the programs to be read; true when they are (or none was
        asked for). For tests and tools. */
    bool waitUntilRead (int timeoutMs) const;

private:
    struct Shared;

    const std::shared_ptr<Shared> shared;
    std::shared_ptr<SharedReadThread> reads;

    JUCE_DECLARE_NON_COPYABLE (MidiProgramsCache)
};
}
