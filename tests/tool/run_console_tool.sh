#!/usr/bin/env bash
# The console tool end to end: parameter list, latency, state, renders, presets and the
# gallery's sheets, all with the plug-in's folders pointed into a temporary directory.
# Outputs are searched from here-strings: with pipefail, a writer into "grep -q" fails by
# SIGPIPE whenever grep stops reading before it has written everything.
set -euo pipefail
cli=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
folders=(--config "$work/config" --user-data "$work/data" --system-data "$work/system")

params=$("$cli" "${folders[@]}" params)
printf '%s\n' "$params" > "$out/params.tsv"
grep -q $'\tdry\tOutput - Dry\t-48\t18\t-6\t-6\t-6.0 dB\tyes$' <<< "$params" || { echo "dry missing or wrong"; exit 1; }
grep -q $'\tinternalParam\t--\t0\t100\t0\t0\t0\tno$' <<< "$params" || { echo "internalParam missing or wrong"; exit 1; }

[ "$("$cli" "${folders[@]}" latency --sr 48000 --block 512)" -ge 0 ]

"$cli" "${folders[@]}" state --set dry=-12 > "$out/state.xml"
grep -q '<Shardex' "$out/state.xml"
grep -q 'dry="-12' "$out/state.xml" || { echo "state lacks the set value"; cat "$out/state.xml"; exit 1; }

"$cli" "${folders[@]}" render --impulse --seconds 0.5 --sr 44100 --block 64 --out "$out/impulse.wav"
[ -s "$out/impulse.wav" ]

chain=$("$cli" "${folders[@]}" chain --order 2,0,1)
grep -qx 'order 2,0,1' <<< "$chain" || { echo "order not applied: $chain"; exit 1; }
grep -q '^latency [0-9]' <<< "$chain" || { echo "no latency: $chain"; exit 1; }

"$cli" "${folders[@]}" render --noise --seconds 0.5 --out "$out/modulated.wav" --connect LfoProcessor0:dry:0.5 \
    --tempo 120 --playing > "$out/render.txt"
grep -q 'order 0,2,1' "$out/render.txt" || { echo "render did not print the order"; exit 1; }

# MIDI control changes reach mapped parameters, on the chosen channel only.
midi=$("$cli" "${folders[@]}" render --impulse --seconds 0.1 --out "$out/midi.wav" \
    --midi-map dry=7 --midi-map wet=7 --midi-cc 1:7:0@100 --midi-cc 1:7:127@4000)
grep -qx 'param dry=18' <<< "$midi" || { echo "control change did not reach dry: $midi"; exit 1; }
grep -qx 'param wet=18' <<< "$midi" || { echo "control change did not reach wet: $midi"; exit 1; }
midi=$("$cli" "${folders[@]}" render --impulse --seconds 0.1 --out "$out/midi.wav" \
    --midi-map dry=7 --midi-channel 2 --midi-cc 1:7:0 --midi-cc 2:8:0)
grep -qx 'param dry=-6' <<< "$midi" || { echo "control change on another channel applied: $midi"; exit 1; }

# Bad requests are refused with a message, not a crash.
if "$cli" "${folders[@]}" render --impulse --out "$out/x.wav" --midi-cc 1:7:128 2>/dev/null; then echo "bad control change accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --impulse --out "$out/x.wav" --midi-cc 17:7:1 2>/dev/null; then echo "bad channel accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --impulse --out "$out/x.wav" --midi-map noSuchParam=7 2>/dev/null; then echo "unknown mapped parameter accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --impulse --out "$out/x.wav" --set noSuchParam=1 2>/dev/null; then echo "unknown parameter accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --in "$work/missing.wav" --out "$out/x.wav" 2>/dev/null; then echo "missing input accepted"; exit 1; fi
if "$cli" "${folders[@]}" chain --order 0,x 2>/dev/null; then echo "bad order accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --noise --out "$out/x.wav" --connect NoSource:dry 2>/dev/null; then echo "unknown source accepted"; exit 1; fi

# Presets: saved under the user's preset folder, listed, and loaded by name or by path.
presets="$work/data/Quenby/Shardex/presets"
saved=$("$cli" "${folders[@]}" preset save "Warm Pad" --set dry=-12)
[ "$saved" = "saved $presets/Warm Pad.qzpreset" ] || { echo "preset not saved: $saved"; exit 1; }
grep -q '<PARAMS' "$presets/Warm Pad.qzpreset"
listed=$("$cli" "${folders[@]}" preset list)
grep -qxF "USER	$presets/Warm Pad.qzpreset" <<< "$listed" || { echo "preset not listed"; exit 1; }
"$cli" "${folders[@]}" preset load "Warm Pad" > "$out/preset-load.txt"
grep -qxF "loaded $presets/Warm Pad.qzpreset" "$out/preset-load.txt" || { echo "preset not loaded by name"; exit 1; }
grep -qx 'dry=-12' "$out/preset-load.txt" || { echo "loaded preset lacks its value"; exit 1; }
loaded=$("$cli" "${folders[@]}" preset load "$presets/Warm Pad.qzpreset")
grep -qx 'dry=-12' <<< "$loaded" || { echo "preset not loaded by path"; exit 1; }

# A typed name never leaves the preset folder; unusable names, broken files and files
# outside the preset folders are refused.
"$cli" "${folders[@]}" preset save "../../escape" > /dev/null
[ -f "$presets/escape.qzpreset" ] && [ ! -e "$work/data/Quenby/escape.qzpreset" ] || { echo "typed name escaped"; exit 1; }
if "$cli" "${folders[@]}" preset save ".." 2>/dev/null; then echo "empty name accepted"; exit 1; fi
cp "$presets/Warm Pad.qzpreset" "$work/outside.qzpreset"
if "$cli" "${folders[@]}" preset load "$work/outside.qzpreset" 2>/dev/null; then echo "preset outside the folders loaded"; exit 1; fi
echo "not xml" > "$presets/junk.qzpreset"
if "$cli" "${folders[@]}" preset load junk 2>/dev/null; then echo "broken preset loaded"; exit 1; fi

# The gallery renders its sheets without a display (the controls sheet on a processor of its
# own, in the given folders); the pictures stay in the build tree.
"$cli" "${folders[@]}" gallery --out "$out/gallery" --language fr > "$out/gallery.txt"
python3 "$(dirname "$0")/check_gallery.py" "$out/gallery" "$out/gallery.txt" || { echo "gallery sheets wrong"; exit 1; }
if "$cli" "${folders[@]}" gallery --out "$out/gallery" --language de 2>/dev/null; then echo "unknown gallery language accepted"; exit 1; fi
"$cli" "${folders[@]}" gallery --out "$out/gallery-light" --theme light > "$out/gallery-light.txt"
python3 "$(dirname "$0")/check_gallery.py" "$out/gallery-light" "$out/gallery-light.txt" || { echo "light gallery sheets wrong"; exit 1; }
cmp -s "$out/gallery/flat.png" "$out/gallery-light/flat.png" && { echo "the theme does not change the flat sheet"; exit 1; }
if "$cli" "${folders[@]}" gallery --out "$out/gallery" --theme blue 2>/dev/null; then echo "unknown gallery theme accepted"; exit 1; fi

# Nothing was written outside the folders it was given.
[ ! -e "$HOME/.config" ] || { echo "wrote into HOME"; exit 1; }
echo "console tool OK"
