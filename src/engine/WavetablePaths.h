#pragma once

#include <juce_core/juce_core.h>

/**
    File-system checks for wavetable paths. Paths can come from presets and saved projects
    written by someone else, so nothing here trusts them: a path is accepted only when it stays
    inside its folder after every symbolic link has been resolved, and only regular files are
    opened (a device or a pipe can block or never end).
*/
namespace WavetablePaths
{
/** True for an existing regular file (links followed); false for folders, devices, pipes,
    sockets and dangling links. Never opens the file. */
bool isRegularFile (const juce::File& file);

/** The path with every symbolic link resolved, also for a file that does not exist yet: the
    longest existing leading part is resolved and the rest appended. The empty File when the
    links cannot be followed to an end (a loop). */
juce::File resolveLinks (const juce::File& file);

/** True when file, with its links resolved, lies strictly below folder (links resolved too). */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** True for a non-empty relative path whose parts are never ".." and which is not absolute
    (neither "/..." nor "~..." nor a drive or network path), with either separator. */
bool isSafeRelativePath (const juce::String& relativePath);

/** Two paths naming the same file name: exact on file systems that tell letter case apart. */
bool samePath (const juce::String& a, const juce::String& b);

/** A File for an absolute path; the empty File for anything else (juce::File asserts on
    relative paths). */
juce::File fileForPath (const juce::String& path);
}
