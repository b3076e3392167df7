#pragma once

/** The benchmark program run with this flag, a block size, a number of seconds and, if
    wanted, the path of another build's bundle runs the LV2 bundle (by default the one built
    with it), the whole chain with the eight connections, for that many seconds of audio at
    48 kHz in blocks of that size, for a counting tool (bench/callgrind_lv2.sh). */
inline constexpr const char* lv2RunProbeFlag = "--lv2-run-probe";

int runLv2RunProbe (int blockSize, int seconds, const char* bundlePath);
