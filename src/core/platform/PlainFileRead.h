#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct stat;

/**
    The reading of a whole regular file with nothing of JUCE: plain system calls and the
    standard library only. For a read on a thread that may still be inside it when its owner,
    or the process, has gone (a disk that answers slowly or never): once the read returns,
    nothing it touches has been destroyed by the module's or JUCE's exit.
*/
namespace corvel::plainfiles
{
/** What a read found. */
enum class ReadStatus
{
    read,
    /** Nothing there, or nothing that could be opened. */
    missing,
    /** A folder, a pipe, a device or a socket. */
    notRegular,
    /** More than the cap. */
    tooLarge,
    /** A read that failed part way. */
    failed
};

struct ReadBytes
{
    ReadStatus status = ReadStatus::missing;
    std::vector<char> bytes;
};

/** The bytes of the regular file the path leads to (links followed), at most maxBytes. Never
    blocks on a pipe and never reads past the cap. On Linux what the path leads to is looked at
    before anything is opened, so a pipe or a device put in place of the file is never opened
    (elsewhere, or without /proc, it is opened without blocking and judged by what was opened).
    info, when given, is set to the status of the file the bytes came from whenever one was
    opened. */
ReadBytes readRegular (const char* path, std::int64_t maxBytes, struct stat* info = nullptr);

/** Asks the system to bring the regular file the path leads to into memory ahead of its read,
    without waiting for it: a reader that goes through many files one after the other then
    finds them read while it handles those before, as if several read at once. Opens nothing
    but a regular file (judged as readRegular judges it), reads nothing itself, and does nothing
    where the system takes no such advice. */
void adviseReadSoon (const char* path);

/** A 64-bit digest of the bytes (FNV-1a): what tells one version of a file from another. Never
    0, which stands for no digest. */
std::uint64_t digestOf (const void* data, std::size_t size) noexcept;
}
