#pragma once

/** The benchmark program run with this flag as its only argument opens one editor in a fresh
    process and prints its times after the tag, in milliseconds: creation, first paint. */
inline constexpr const char* firstOpenProbeFlag = "--first-open-probe";
inline constexpr const char* firstOpenProbeTag = "first-open-ms:";

int runEditorFirstOpenProbe();
