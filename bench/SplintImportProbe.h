#pragma once

/** The benchmark program run with this flag, a count of presets and a count of names writes
    that many Splint presets, each with that many attributes besides Splint's own parameters,
    and imports them in a fresh process. The names are each preset's own, or with
    splintImportSharedNamesFlag after the counts the same in every preset. It prints the import's
    time and what it left taken for the process's life: the heap in use and the resident size
    after the import, less before (both with the allocator's free memory given back). */
inline constexpr const char* splintImportProbeFlag = "--splint-import-probe";
inline constexpr const char* splintImportSharedNamesFlag = "--shared-names";

int runSplintImportProbe (int presets, int names, bool sharedNames);
