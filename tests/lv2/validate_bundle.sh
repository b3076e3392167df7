#!/usr/bin/env bash
# Checks the built LV2 bundle with the standard LV2 tools: the TTL validates, lilv finds the
# plug-in, and it has two audio inputs, two audio outputs and an atom input that takes MIDI.
set -euo pipefail
source "$(dirname "$0")/../programs/require_programs.sh"
require_programs lv2_validate sord_validate sordi lv2ls lv2info
bundle=$(cd "$1" && pwd)
uri="urn:quenby:shardex"

lv2_validate "$bundle"/*.ttl

export LV2_PATH=$(dirname "$bundle")
grep -qx "$uri" <<< "$(lv2ls)" || { echo "lv2ls does not list $uri"; exit 1; }

info=$(lv2info "$uri")
count() { printf '%s\n' "$info" | awk -v want="$1" -v dir="$2" '
    /^\tPort [0-9]+:/ { if (a && d) n++; a = 0; d = 0; next }
    index($0, want) { a = 1 }
    index($0, dir) { d = 1 }
    END { if (a && d) n++; print n + 0 }'; }

audio_in=$(count "lv2core#AudioPort" "lv2core#InputPort")
audio_out=$(count "lv2core#AudioPort" "lv2core#OutputPort")
[ "$audio_in" = 2 ] || { echo "expected 2 audio inputs, found $audio_in"; exit 1; }
[ "$audio_out" = 2 ] || { echo "expected 2 audio outputs, found $audio_out"; exit 1; }
atom_in=$(count "atom#AtomPort" "lv2core#InputPort")
[ "$atom_in" = 1 ] || { echo "expected 1 atom input, found $atom_in"; exit 1; }
# Read whole before searching: grep -q would stop early and leave sordi writing to a closed pipe.
triples=$(sordi "$bundle/dsp.ttl")
grep -q "atom#supports> <http://lv2plug.in/ns/ext/midi#MidiEvent>" <<< "$triples" \
    || { echo "the atom input does not take MIDI"; exit 1; }
grep -q "Name: *Shardex" <<< "$info" || { echo "plug-in name missing"; exit 1; }
echo "LV2 bundle OK: $audio_in audio in, $audio_out audio out, MIDI in"
