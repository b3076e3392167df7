#!/usr/bin/env bash
# Instructions of one editor tick that repaints every LED of the modulators' gallery, which a
# busy machine does not disturb the way it disturbs timings: BM_GalleryLedsTick under callgrind
# in an Xvfb of its own (the paint goes through JUCE's X11 window), counting only inside the
# tick (tickWithEveryLedMoved), and the calls of the LED's paint, which must be six a tick.
#
#   bench/callgrind_gallery_leds.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: callgrind_gallery_leds.sh BUILD_DIR}
ticks=100

. "$(dirname "$0")/callgrind_in_window.sh"
callgrind_in_window "$build" tickWithEveryLedMoved '^BM_GalleryLedsTick'
total=$(callgrind_annotate "$work/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
# The callers' lines ("< ... (606x)") just above the LED's paint: how many times it ran.
leds=$(callgrind_annotate --tree=caller --inclusive=yes "$work/callgrind.out" 2>/dev/null \
    | awk '/^ *[0-9,]+ .*< / { if (match($0, /\(([0-9]+)x\)/)) calls += substr($0, RSTART + 1, RLENGTH - 3); next }
           /\*  .*qz::Led::paint\(/ && ! done { print calls; done = 1 } { calls = 0 }')
echo "gallery LED tick: $((total / ticks)) instructions per tick ($ticks ticks, ${leds:-0} LED paints)"
callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null \
    | grep -E 'qz::Led::paint|ModulatorsGallery::followLeds|ModulatorThumbnail::paint|ImageComponent::paint|Label::paint' \
    | sed 's/^/  /' | head -n 12 || true
