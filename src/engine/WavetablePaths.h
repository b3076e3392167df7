#pragma once

#include "core/platform/SafeFiles.h"

#include <juce_core/juce_core.h>

/**
    File-system checks for wavetable paths. Paths can come from presets and saved projects
    written by someone else, so nothing here trusts them: a path from a state must be relative
    and never climb, links inside the waves folder are followed for reading as its scan follows
    them, a restored copy is written only where it stays inside the restored folder after every
    link has been resolved, and only regular files are opened (a device or a pipe can block or
    never end). The file-system rules are the framework's own (corvel::safefiles).
*/
namespace WavetablePaths
{
using corvel::safefiles::isRegularFile;
using corvel::safefiles::resolveLinks;
using corvel::safefiles::isInsideFolder;
using corvel::safefiles::isBelowAsWritten;

/** True for a non-empty relative path whose parts are never ".." and which is not absolute
    (neither "/..." nor "~..." nor a drive or network path), with either separator. */
bool isSafeRelativePath (const juce::String& relativePath);

/** Two paths naming the same file name: exact on file systems that tell letter case apart. */
bool samePath (const juce::String& a, const juce::String& b);

/** A File for an absolute path; the empty File for anything else (juce::File asserts on
    relative paths). */
juce::File fileForPath (const juce::String& path);
}
