/*
 * Replaces the process's allocator entry points and pthread_mutex_lock so that each allocation or
 * lock on a watched thread is counted. findPluginCode runs first: dl_iterate_phdr hands each
 * loaded object to addLibrary, which fills the libraries table with code ranges read from the
 * file's ELF symbol table. A ScopedProcessingWatch then points the thread-local watched at a
 * RealtimeCounts. On each event, note walks the backtrace, tests every frame against those ranges
 * and bumps one counter. It also keeps the first few stacks for describeFirstProcessBlockEvents.
 */
#include "RealtimeHook.h"
#include "../harness/RealMutexLock.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

// The replacements below must reach the C library's allocator directly; calling malloc from inside
// malloc would recurse into the hook.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);
}

namespace shardex::validator
{
namespace
{
// Written by the test thread before any watch starts, only read by the hooks.
struct PluginLibrary
{
    // A fixed array, so filling the table allocates nothing of its own.
    char path[512] {};
    // begin is the lowest and end the highest address of the PT_LOAD segments, so one range test
    // covers the whole library.
    std::uintptr_t begin = 0, end = 0;                       // every loaded segment
    // Both stay 0 when the symbol is not found; findPluginCode treats processBlockEnd == 0 as a
    // stripped build.
    std::uintptr_t processBlockBegin = 0, processBlockEnd = 0;

    // The plug-in's own parameter listeners' code.
    static constexpr int maxListeners = 32;
    // Half-open ranges [begin, end) of each listener body; listeners past maxListeners are
    // dropped.
    std::uintptr_t listenerBegin[maxListeners] {}, listenerEnd[maxListeners] {};
    int numListeners = 0;
};

// Libraries past this count are ignored by addLibrary.
constexpr int maxLibraries = 4;
PluginLibrary libraries[maxLibraries];
int numLibraries = 0;

// The first few call stacks counted inside processBlock, as addresses.
constexpr int maxRecorded = 6, maxFrames = 32;
// Slots are handed out by numRecorded.fetch_add, so each thread writes a slot of its own.
void* recordedStacks[maxRecorded][maxFrames];
int recordedSizes[maxRecorded];
const char* recordedKinds[maxRecorded];
// It keeps growing past maxRecorded; readers clamp it with std::min.
std::atomic<int> numRecorded { 0 };

// Only a thread inside a ScopedProcessingWatch has this set, so events on other threads cost only
// this null test.
thread_local RealtimeCounts* watched = nullptr;
// Keeps events raised while the hook itself runs (backtrace, the counting) from being counted or
// re-entering note.
thread_local bool inHook = false;

// Looked up by exact name in the symbol table; if the name does not match, processBlockEnd stays 0
// and findPluginCode fails.
constexpr const char* processBlockSymbol = "_ZN6corvel15PluginProcessor12processBlockERN4juce11AudioBufferIfEERNS1_10MidiBufferE";
// The mangled tail of parameterChanged (const juce::String&, float), which every listener of
// the parameter tree overrides (JUCE's own listener interface has no body).
constexpr const char* listenerSymbolTail = "16parameterChangedERKN4juce6StringEf";

// isLock selects the lock counter instead of the allocation counter of the chosen class.
void note (bool isLock)
{
    if (watched == nullptr || inHook)
        return;

    inHook = true;
    void* frames[maxFrames];
    const auto n = ::backtrace (frames, maxFrames);
    bool inPlugin = false, inProcessBlock = false, inListener = false;

    // Every frame is tested against every library, so flags collect across the whole stack; which
    // frame matched does not matter.
    for (int i = 0; i < n; ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);

        for (int l = 0; l < numLibraries; ++l)
        {
            const auto& lib = libraries[l];

            if (address >= lib.begin && address < lib.end)
                inPlugin = true;

            if (address >= lib.processBlockBegin && address < lib.processBlockEnd)
                inProcessBlock = true;

            for (int k = 0; k < lib.numListeners; ++k)
                if (address >= lib.listenerBegin[k] && address < lib.listenerEnd[k])
                    inListener = true;
        }
    }

    auto& c = *watched;

    // The class is chosen by priority: processBlock, then listener, then any plug-in frame, then
    // host. A stack through a listener called from processBlock counts as processBlock.
    if (inProcessBlock)
    {
        ++(isLock ? c.insideProcessBlockLocks : c.insideProcessBlockAllocations);
        const auto slot = numRecorded.fetch_add (1);

        if (slot < maxRecorded)
        {
            std::memcpy (recordedStacks[slot], frames, sizeof (void*) * (std::size_t) n);
            recordedSizes[slot] = n;
            recordedKinds[slot] = isLock ? "lock" : "allocation";
        }
    }
    else if (inListener)
    {
        ++(isLock ? c.insideParameterListenerLocks : c.insideParameterListenerAllocations);
        // A listener lock gets slot maxRecorded, which fails the test below, so only listener
        // allocations use up a recorded slot.
        const auto slot = isLock ? maxRecorded : numRecorded.fetch_add (1);

        if (slot < maxRecorded)
        {
            std::memcpy (recordedStacks[slot], frames, sizeof (void*) * (std::size_t) n);
            recordedSizes[slot] = n;
            recordedKinds[slot] = "allocation in a parameter listener";
        }
    }
    else if (inPlugin)
        ++(isLock ? c.pluginWrapperLocks : c.pluginWrapperAllocations);
    else
        ++(isLock ? c.hostOnlyLocks : c.hostOnlyAllocations);

    inHook = false;
}

// Yields an empty vector when the file cannot be opened; forEachSymbol then returns false at its
// size check.
std::vector<char> readFile (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** Calls found (value, size) for every sized symbol of the static symbol table whose name
    matches; false when the file has no readable table. */
template <typename Matches, typename Found>
bool forEachSymbol (const std::vector<char>& elf, Matches&& matches, Found&& found)
{
    // Only 64-bit ELF layouts are read; a short or non-ELF buffer gives false.
    if (elf.size() < sizeof (Elf64_Ehdr) || std::memcmp (elf.data(), ELFMAG, SELFMAG) != 0)
        return false;

    const auto* header = reinterpret_cast<const Elf64_Ehdr*> (elf.data());

    // Rejects a section header table that reaches past the end of the file before any header is
    // read.
    if (header->e_shoff + (std::size_t) header->e_shnum * sizeof (Elf64_Shdr) > elf.size())
        return false;

    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (elf.data() + header->e_shoff);

    for (int s = 0; s < header->e_shnum; ++s)
    {
        // Only the static table (SHT_SYMTAB) is searched; a stripped library has none, so the loop
        // falls through to false.
        if (sections[s].sh_type != SHT_SYMTAB || sections[s].sh_link >= header->e_shnum)
            continue;

        const auto& table = sections[s];
        const auto& strings = sections[table.sh_link];

        if (table.sh_offset + table.sh_size > elf.size() || strings.sh_offset + strings.sh_size > elf.size())
            return false;

        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (elf.data() + table.sh_offset);
        const auto count = table.sh_size / sizeof (Elf64_Sym);

        for (std::size_t i = 0; i < count; ++i)
        {
            // Zero-size symbols are skipped: they give no range to test frames against.
            if (symbols[i].st_name >= strings.sh_size || symbols[i].st_size == 0)
                continue;

            if (matches (elf.data() + strings.sh_offset + symbols[i].st_name))
                found ((std::uintptr_t) symbols[i].st_value, (std::uintptr_t) symbols[i].st_size);
        }

        // Only the first symbol table is read.
        return true;
    }

    return false;
}

// The value (offset in the library) and size of a symbol of the static symbol table.
bool findSymbol (const std::vector<char>& elf, const char* name, std::uintptr_t& value, std::uintptr_t& size)
{
    auto seen = false;
    // When several symbols match, the last one found wins.
    forEachSymbol (elf, [name] (const char* symbol) { return std::strcmp (symbol, name) == 0; },
                   [&] (std::uintptr_t v, std::uintptr_t s)
                   {
                       value = v;
                       size = s;
                       seen = true;
                   });
    return seen;
}

// Example: text "abcparameterChanged", tail "parameterChanged" gives length 19 ≥ 16 and compares
// the last 16 characters. A text shorter than the tail is false.
bool endsWith (const char* text, const char* tail)
{
    const auto length = std::strlen (text), tailLength = std::strlen (tail);
    return length >= tailLength && std::strcmp (text + length - tailLength, tail) == 0;
}

// dl_iterate_phdr callback; returning 0 lets the walk go on to the next loaded object.
int addLibrary (dl_phdr_info* info, std::size_t, void*)
{
    const std::string path (info->dlpi_name != nullptr ? info->dlpi_name : "");

    // 10 is the length of "Shardex.so". A path too long for PluginLibrary::path is skipped rather
    // than cut.
    if (numLibraries >= maxLibraries || path.size() < 10 || path.compare (path.size() - 10, 10, "Shardex.so") != 0
        || path.size() >= sizeof (PluginLibrary::path))
        return 0;

    PluginLibrary lib;
    std::strcpy (lib.path, path.c_str());
    // Starts at the largest address so the first segment's std::min sets it.
    lib.begin = ~(std::uintptr_t) 0;

    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        if (info->dlpi_phdr[i].p_type != PT_LOAD)
            continue;

        // p_vaddr is relative to the load base dlpi_addr, so the sum is the run-time address.
        const auto start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
        lib.begin = std::min<std::uintptr_t> (lib.begin, start);
        lib.end = std::max<std::uintptr_t> (lib.end, start + info->dlpi_phdr[i].p_memsz);
    }

    std::uintptr_t value = 0, size = 0;

    const auto elf = readFile (lib.path);

    if (findSymbol (elf, processBlockSymbol, value, size))
    {
        // st_value is an offset in the library. With dlpi_addr 0x7f0000000000, value 0x1234 and
        // size 0x100, the range is [0x7f0000001234, 0x7f0000001334).
        lib.processBlockBegin = info->dlpi_addr + value;
        lib.processBlockEnd = lib.processBlockBegin + size;
    }

    forEachSymbol (elf, [] (const char* symbol) { return endsWith (symbol, listenerSymbolTail); },
                   [&] (std::uintptr_t v, std::uintptr_t s)
                   {
                       if (lib.numListeners < PluginLibrary::maxListeners)
                       {
                           lib.listenerBegin[lib.numListeners] = info->dlpi_addr + v;
                           lib.listenerEnd[lib.numListeners++] = info->dlpi_addr + v + s;
                       }
                   });

    libraries[numLibraries++] = lib;
    return 0;
}
}

// Adds every counter field by field, so totals from several watches can be summed.
RealtimeCounts& RealtimeCounts::operator+= (const RealtimeCounts& o)
{
    insideProcessBlockAllocations += o.insideProcessBlockAllocations;
    insideProcessBlockLocks += o.insideProcessBlockLocks;
    insideParameterListenerAllocations += o.insideParameterListenerAllocations;
    insideParameterListenerLocks += o.insideParameterListenerLocks;
    pluginWrapperAllocations += o.pluginWrapperAllocations;
    pluginWrapperLocks += o.pluginWrapperLocks;
    hostOnlyAllocations += o.hostOnlyAllocations;
    hostOnlyLocks += o.hostOnlyLocks;
    return *this;
}

bool findPluginCode()
{
    // The unwinder loads its helper library on first use: not while watching.
    void* frames[4];
    ::backtrace (frames, 4);

    // Reset so that each call rescans the libraries loaded now instead of appending.
    numLibraries = 0;
    ::dl_iterate_phdr (addLibrary, nullptr);

    // Any library lacking processBlock fails the whole lookup, as does finding no library at all.
    for (int i = 0; i < numLibraries; ++i)
        if (libraries[i].processBlockEnd == 0)
            return false;

    return numLibraries > 0;
}

int numParameterListenersFound()
{
    int count = 0;

    for (int i = 0; i < numLibraries; ++i)
        count += libraries[i].numListeners;

    return count;
}

// Listener allocations share these slots, so they appear here too under their own kind.
std::string describeFirstProcessBlockEvents()
{
    std::ostringstream out;

    for (int r = 0; r < std::min (numRecorded.load(), maxRecorded); ++r)
    {
        out << recordedKinds[r] << ":\n";

        for (int f = 0; f < recordedSizes[r]; ++f)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (recordedStacks[r][f]);
            Dl_info info {};

            // Frames that dladdr cannot place in a loaded file are left out. The offset is taken
            // from the file's load base, for addr2line.
            if (::dladdr (recordedStacks[r][f], &info) != 0 && info.dli_fname != nullptr)
                out << "  " << info.dli_fname << " +0x" << std::hex << (address - reinterpret_cast<std::uintptr_t> (info.dli_fbase)) << std::dec << "\n";
        }
    }

    return out.str();
}

// The next events take slots from 0 again.
void forgetProcessBlockEvents() { numRecorded = 0; }

// Clearing rather than restoring in the destructor is why watches cannot nest.
ScopedProcessingWatch::ScopedProcessingWatch (RealtimeCounts& d) : destination (d) { watched = &destination; }
ScopedProcessingWatch::~ScopedProcessingWatch() { watched = nullptr; }
}

// Definitions in the program come before the C library's for every library loaded into it,
// the hosted plug-in included. They forward to the C library's own entry points.
extern "C"
{
// Each event is noted before it is forwarded, so a failing allocation is counted as well.
void* malloc (std::size_t size)
{
    shardex::validator::note (false);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    shardex::validator::note (false);
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    shardex::validator::note (false);
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    shardex::validator::note (false);
    return __libc_memalign (alignment, size);
}

// Forwarded to memalign, as the C library offers no __libc_ aligned_alloc declared here.
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    shardex::validator::note (false);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Alignment must be a power of two and at least a pointer's size. An invalid request returns
    // EINVAL before it is counted, and *result is left untouched.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    shardex::validator::note (false);
    auto* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}

void* valloc (std::size_t size)
{
    shardex::validator::note (false);
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    shardex::validator::note (false);
    return __libc_pvalloc (size);
}

// Noted before the forwarded call, so a lock that would block is still counted once.
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    const auto real = shardex::harness::realMutexLock();
    shardex::validator::note (true);
    return real (mutex);
}
}
