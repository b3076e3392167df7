#!/usr/bin/env bash
# Instructions of the editor's tick while every modulator plays, which a busy machine does not
# disturb the way it disturbs CPU times: BM_EditorTickModulatorsPlaying under callgrind in an
# Xvfb of its own (the paint goes through JUCE's X11 window), counting only inside its ticks
# (tickAfterATenthOfPlaying: one tick after each tenth of a second of a tone, 100 ticks), with
# the share of the gallery's LEDs and of their paint. At the watch rate of ten ticks a second,
# the instructions per tick times ten are what the editor adds each second while modulators play.
#
#   bench/callgrind_editor_ticks.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: callgrind_editor_ticks.sh BUILD_DIR}
ticks=100

. "$(dirname "$0")/callgrind_in_window.sh"
callgrind_in_window "$build" tickAfterATenthOfPlaying '^BM_EditorTickModulatorsPlaying'
inclusive() {
    callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null \
        | awk -v f="$1" 'index($0, f) && ! found { gsub(",", "", $1); print $1 + 0; found = 1 }'
}
total=$(inclusive 'PROGRAM TOTALS')
leds=$(inclusive 'ModulatorsGallery::followLeds()')
paint=$(inclusive 'qz::Led::paint(')
echo "editor tick, modulators playing: $((total / ticks)) instructions per tick ($ticks ticks;" \
     "the LEDs' following $(( ${leds:-0} / ticks )), of which their own paint $(( ${paint:-0} / ticks )))"
