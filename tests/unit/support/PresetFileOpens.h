#pragma once

#include <juce_core/juce_core.h>

namespace shardex::test
{
/**
    Records (and, when asked, holds) every preset file (".qzpreset") the program opens (and finds) while it lives, with whether the
    message thread opened it, and those a folder walk looks at, and holds, when asked, a walk's
    opening of a folder and the looks into it: the test program's own open(), opendir(), fstatat()
    and looks at a path (stat, lstat, access, realpath) come before the C library's, and every read of a preset and every look and folder of a walk go through
    them. One recording at a time.
*/
class PresetFileOpens
{
public:
    PresetFileOpens();
    ~PresetFileOpens();

    /** The preset files the message thread opened, by name, in order. */
    juce::StringArray onMessageThread() const;
    /** The preset files other threads opened, by name, in order. */
    juce::StringArray elsewhere() const;
    /** The preset files a folder walk looked at by name in the folder it had open (fstatat),
        on any thread, by name, in order. */
    juce::StringArray lookedAtInAFolder() const;

    /** From now on, an open of a preset file whose name contains the text waits until
        release (or until this recording ends): a read of a disk that does not answer. */
    void holdOpensOf (const juce::String& nameContaining);
    /** From now on, a folder walk's opening of a folder whose name contains the text waits
        until release (or until this recording ends): a listing that does not answer. */
    void holdWalksInto (const juce::String& folderNameContaining);
    /** As holdWalksInto, and any look at such a folder or at what lies below it (stat, lstat,
        access, realpath) waits too: a share that stopped answering. */
    void holdEverythingInto (const juce::String& folderNameContaining);
    /** From now on, a look (stat) at a preset file whose name contains the text, once the file
        was opened and that many looks were let pass since, waits until release (or until this
        recording ends): a look after a read, on a disk that stopped answering since. */
    void holdLooksAfterReadsOf (const juce::String& nameContaining, int looksLetPass = 0);
    /** From now on, each open of a preset file whose name contains the text (empty: any)
        takes that long: a disk that answers slowly. */
    void slowOpensOf (const juce::String& nameContaining, int milliseconds);
    void release();
    /** Waits at most timeoutMs until some open (of a preset or a walked folder) or look is
        held; true when one is. */
    bool waitUntilAnOpenIsHeld (int timeoutMs) const;
    /** Waits at most timeoutMs until that many opens or looks are held at once. */
    bool waitUntilOpensAreHeld (int count, int timeoutMs) const;

    JUCE_DECLARE_NON_COPYABLE (PresetFileOpens)
};
}
