#!/usr/bin/env bash
# Instructions of one editor tick that repaints every LED of the modulators' gallery, which a
# busy machine does not disturb the way it disturbs timings: BM_GalleryLedsTick under callgrind
# in an Xvfb of its own (the paint goes through JUCE's X11 window), counting only inside the
# tick (tickWithEveryLedMoved), and the calls of the LED's paint, which must be six a tick.
#
#   bench/callgrind_gallery_leds.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: callgrind_gallery_leds.sh BUILD_DIR}
bench="$build/bench/shardex_bench"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
ticks=100

env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SHARDEX_SYSTEM_DATA_DIR="$work/system" \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --collect-atstart=no \
    --toggle-collect='*tickWithEveryLedMoved*' \
    "$bench" --benchmark_filter='^BM_GalleryLedsTick' > "$work/bench.log" 2>&1
total=$(callgrind_annotate "$work/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
# The callers' lines ("< ... (606x)") just above the LED's paint: how many times it ran.
leds=$(callgrind_annotate --tree=caller --inclusive=yes "$work/callgrind.out" 2>/dev/null \
    | awk '/^ *[0-9,]+ .*< / { if (match($0, /\(([0-9]+)x\)/)) calls += substr($0, RSTART + 1, RLENGTH - 3); next }
           /\*  .*qz::Led::paint\(/ && ! done { print calls; done = 1 } { calls = 0 }')
echo "gallery LED tick: $((total / ticks)) instructions per tick ($ticks ticks, ${leds:-0} LED paints)"
callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null \
    | grep -E 'qz::Led::paint|ModulatorsGallery::followLeds|ModulatorThumbnail::paint|ImageComponent::paint|Label::paint' \
    | sed 's/^/  /' | head -n 12 || true
