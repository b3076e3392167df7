#pragma once

#include "core/platform/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/**
    File access for data that may come from outside or be damaged: presets someone sent, a
    settings file, wavetables, whatever a user (or an attacker) put in our folders.

    One rule for links, everywhere: a path is judged inside a folder as written (links the
    user made inside their own folder are followed for reading), but a write must land inside
    the folder once every link is resolved. Only regular files are read, and never more than a
    cap; every write goes to a hidden temporary file that is checked on disk before it
    replaces its target.
*/
namespace corvel::safefiles
{
/** True for an existing regular file (links followed); false for folders, devices, pipes,
    sockets and dangling links. Never opens the file. */
bool isRegularFile (const juce::File& file);

/** The bytes of a regular file (links followed) of at most maxBytes. Empty when the path is
    no regular file (a pipe, a device, a folder), cannot be read or holds more than maxBytes.
    Never blocks on a pipe and never reads past the cap. On Linux what the path leads to is
    looked at before anything is opened, so a pipe or a device put in place of the file is never
    opened (elsewhere, or without /proc, it is opened without blocking and judged by what was
    opened). identity, when given, is set to the file the bytes came from, also when there were
    too many of them. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes, FileIdentity* identity = nullptr);

/** Replaces the target with the bytes: they go to a hidden temporary file beside it, every
    write and the flush are checked, the file is read back and compared, and only then does it
    replace the target. False, with the target as it was, when any step fails (a full disk,
    a size limit, no rights). Stale temporary files of earlier interrupted writes beside the
    target are removed first. error, when given, is set to the errno of the step that failed
    (ENOSPC, EACCES, EROFS..., ENOTDIR when the folder or a parent of it is no folder), 0 after
    a write that worked. */
bool replaceWithData (const juce::File& target, const juce::MemoryBlock& bytes, int* error = nullptr);

/** replaceWithData for a file of the user's own that a link may stand for (the settings file
    kept with the user's other settings elsewhere), as editors and shells write: a link (or a
    chain of them) in the path's place stays, and what it ends on is replaced, through a
    temporary beside it; a dangling link's target is made, in a folder that exists. False, with
    everything as it was, when the links never end (a loop: ELOOP), or end on something that is
    neither a regular file nor missing (EINVAL), or in a folder that does not exist (ENOENT).
    Any other path is written as replaceWithData writes it. */
bool replaceThroughLinks (const juce::File& path, const juce::MemoryBlock& bytes, int* error = nullptr);

/** Moves a file (or a link, not followed) to a new path on the same file system without ever
    replacing what is there: false, with both paths as they were, when anything exists at the
    target, also something that appears there between a test and the move, or when the move
    fails (no rights, another file system). juce::File::moveFileTo deletes its target first. */
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

/** moveWithoutReplacing for a file that was read (see readRegularFile), and only for that one:
    true when the file of that identity (links followed) is at the target now. What was at the
    source is moved first and then looked at: another file, put there since the read, goes back
    (never over a file that took its place meanwhile, in which case it stays at the target).
    Nothing is ever removed or replaced. */
bool moveReadFileWithoutReplacing (const juce::File& source, const juce::File& target, const FileIdentity& identity);

/** True for the name of a temporary file that replaceWithData (or juce::TemporaryFile) makes
    for a target with that extension: "[.]NAME_tempHEX.ext". */
bool isTemporaryFileName (const juce::String& fileName, const juce::String& extension);

/** What the name of replaceWithData's temporary adds to its target's name, in bytes at most: a
    leading dot, "_temp", up to eight hex digits, and JUCE's "_NNN" when that name is taken. A
    target's name fits a file system only when its temporary's does too. */
inline constexpr int temporaryNameExtraBytes = 1 + 5 + 8 + 4;

/** Temporary files older than this are leftovers of a write that was interrupted. */
inline constexpr int staleTemporaryFileSeconds = 60;

/** Removes hidden leftovers of interrupted writes (".NAME_tempHEX.ext", older than a minute)
    in the folder, and in its sub-folders when asked (links to other folders are not
    entered). Failures are ignored. shouldStop, when given, is asked before each entry: once it
    says true the walk ends there (a thread that must stop). */
void removeStaleTemporaryFiles (const juce::File& folder, const juce::String& extension, bool searchSubFolders,
                                const std::function<bool()>& shouldStop = {});

/** Removes the leftovers, hidden or not, of interrupted writes of that one target (its
    temporary files older than a minute): for a file of ours whose earlier writes left visible
    ones. */
void removeStaleTemporaryFilesOf (const juce::File& target);

/** The path with every symbolic link resolved, also for a file that does not exist yet: the
    longest existing leading part is resolved and the rest appended. The empty File when the
    links cannot be followed to an end (a loop). */
juce::File resolveLinks (const juce::File& file);

/** True when the path, as written, lies strictly below the folder's path: the test for
    reading, links followed. Compared as text; "." and ".." must already be resolved. */
bool isBelowAsWritten (const juce::File& file, const juce::File& folder);

/** True when file, with its links resolved, lies strictly below folder (links resolved too):
    the test for anything that writes. */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** True when writing the file (a new file, or one replaced through a rename) lands inside the
    folder: the file's own folder, links resolved, is the folder or lies below it. A link in
    place of the file itself is replaced, not followed, by such a write. */
bool writeLandsInside (const juce::File& file, const juce::File& folder);
}
