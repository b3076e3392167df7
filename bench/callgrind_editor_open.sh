#!/usr/bin/env bash
# Instructions of opening the editor, which a busy machine does not disturb the way it disturbs
# times: `shardex_bench --open-close-probe N` opens one instance's editor offscreen up to its
# first paint and closes it N times (running the messages each cycle posted); a later opening
# is the difference of 6 cycles and 1, divided by 5. `--first-open-probe` is a fresh process's
# first opening, counted whole (process start and exit included).
#
#   bench/callgrind_editor_open.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: callgrind_editor_open.sh BUILD_DIR}
bench="$build/bench/shardex_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No display: a display name no X server has (JUCE turns an empty or unset DISPLAY into ":0",
# and counts an X server found there).
count() {
    local name=$1
    shift
    env DISPLAY=none HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        SHARDEX_SYSTEM_DATA_DIR="$work/system" \
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name" "$bench" "$@" > /dev/null 2>&1
    callgrind_annotate "$work/callgrind.$name" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

one=$(count one --open-close-probe 1)
six=$(count six --open-close-probe 6)
first=$(count first --first-open-probe)
echo "later opening: $(( (six - one) / 5 )) instructions"
echo "first opening (whole probe process): $first instructions"
