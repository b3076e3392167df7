#!/usr/bin/env bash
# The console tool end to end: parameter list, latency, state, renders, presets and the
# gallery's sheets, all with the plug-in's folders pointed into a temporary directory.
# Outputs are searched from here-strings: with pipefail, a writer into "grep -q" fails by
# SIGPIPE whenever grep stops reading before it has written everything.
set -euo pipefail
source "$(dirname "$0")/../programs/require_programs.sh"
require_programs python3 unshare mount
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
if "$cli" "${folders[@]}" chain --order 2,0 2>/dev/null; then echo "order without a block accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --noise --out "$out/x.wav" --connect NoSource:dry 2>/dev/null; then echo "unknown source accepted"; exit 1; fi
if "$cli" "${folders[@]}" render --impulse --noise --out "$out/x.wav" 2>/dev/null; then echo "two inputs accepted"; exit 1; fi
if "$cli" "${folders[@]}" latency --sr 0 2>/dev/null; then echo "sample rate 0 accepted"; exit 1; fi

# An option a verb does not know is an error that prints the usage, whatever the verb.
refused_with_usage() {
    local err
    if err=$("$cli" "${folders[@]}" "$@" 2>&1 >/dev/null); then echo "accepted: $*"; exit 1; fi
    grep -q -- "unknown option --no-such-option" <<< "$err" || { echo "no reason for: $*: $err"; exit 1; }
    grep -q "^usage: shardex-cli" <<< "$err" || { echo "no usage for: $*"; exit 1; }
}
refused_with_usage params --no-such-option
refused_with_usage latency --no-such-option
refused_with_usage chain --order 2,0,1 --no-such-option
refused_with_usage state --set dry=-12 --no-such-option
refused_with_usage render --impulse --out "$out/x.wav" --no-such-option
refused_with_usage preset list --no-such-option
refused_with_usage preset save "Other" --no-such-option

# Every option a verb lists works there: the state takes the chain options too, and the
# transport options work on their own.
state=$("$cli" "${folders[@]}" state --connect LfoProcessor0:dry:0.5 --order 2,0,1 | tr '\n' ' ')
for expected in 'source="LfoProcessor0"' 'destination="dry"' 'depth="0.5"' '<PROCESSBLOCKS item0="2" item1="0" item2="1"'; do
    grep -q -- "$expected" <<< "$state" || { echo "state lacks $expected"; exit 1; }
done
"$cli" "${folders[@]}" render --noise --seconds 0.1 --playing --start-ppq 4 --out "$out/x.wav" > /dev/null

# A render uses the wavetable the plug-in has (here the only one in its waves folder).
waves=$(cd "$(dirname "$0")/../../data/system/presets/waves" && pwd)
for table in 01-sine 04-square; do
    mkdir -p "$work/system-$table/presets/waves"
    cp "$waves/$table.wav" "$work/system-$table/presets/waves/"
    "$cli" --config "$work/config" --user-data "$work/data" --system-data "$work/system-$table" \
        render --noise --seconds 0.2 --set waveCrusherMorph=100 --out "$out/wavetable-$table.wav" > /dev/null
done
if cmp -s "$out/wavetable-01-sine.wav" "$out/wavetable-04-square.wav"; then echo "render ignored the wavetable"; exit 1; fi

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

# A description in any script is saved as the load reads it. One the load would refuse (each
# line end of one value makes JUCE's parser read the value again) fails with the reason and
# keeps the preset that was there.
long=$(python3 -c 'print("\u044f" * 6000, end="")')
saved=$("$cli" "${folders[@]}" preset save "Long Description" --description "$long")
[ "$saved" = "saved $presets/Long Description.qzpreset" ] || { echo "long description not saved: $saved"; exit 1; }
grep -qxF "USER	$presets/Long Description.qzpreset" <<< "$("$cli" "${folders[@]}" preset list)" || { echo "long description not listed"; exit 1; }
"$cli" "${folders[@]}" preset load "Long Description" > /dev/null || { echo "long description not loaded"; exit 1; }
cp "$presets/Long Description.qzpreset" "$work/long-kept.qzpreset"
lines=$(python3 -c 'print("line\n" * 20000, end="")')
if err=$("$cli" "${folders[@]}" preset save "Long Description" --description "$lines" 2>&1 >/dev/null); then echo "a preset no load takes was saved"; exit 1; fi
grep -qF "cannot write $presets/Long Description.qzpreset: it would not load again" <<< "$err" || { echo "an unreadable save does not say why: $err"; exit 1; }
cmp -s "$presets/Long Description.qzpreset" "$work/long-kept.qzpreset" || { echo "a refused save changed the preset"; exit 1; }

# A typed name never leaves the preset folder; unusable names, broken files and files
# outside the preset folders are refused.
"$cli" "${folders[@]}" preset save "../../escape" > /dev/null
[ -f "$presets/escape.qzpreset" ] && [ ! -e "$work/data/Quenby/escape.qzpreset" ] || { echo "typed name escaped"; exit 1; }
if "$cli" "${folders[@]}" preset save ".." 2>/dev/null; then echo "empty name accepted"; exit 1; fi
# A name is cut to fit by bytes (80 three-byte characters pass 255 bytes with the save's
# temporary); one with nothing usable left is refused with the reason the save window gives.
euros=$(python3 -c 'print("\u20ac" * 80, end="")')
saved=$("$cli" "${folders[@]}" preset save "$euros")
[ "$saved" = "saved $presets/$(python3 -c 'print("\u20ac" * 76, end="")').qzpreset" ] || { echo "long name not cut to fit: $saved"; exit 1; }
for unusable in ".." "   " "/"; do
    if err=$("$cli" "${folders[@]}" preset save "$unusable" 2>&1 >/dev/null); then echo "unusable name \"$unusable\" accepted"; exit 1; fi
    grep -q "it is not a usable preset or bank name" <<< "$err" || { echo "refusing \"$unusable\" does not say why: $err"; exit 1; }
done
# A bank linked in from outside is read only.
mkdir -p "$work/elsewhere"
ln -s "$work/elsewhere" "$presets/Linked"
if err=$("$cli" "${folders[@]}" preset save "Lead" --bank Linked 2>&1 >/dev/null); then echo "saved into a linked bank"; exit 1; fi
grep -q "a bank linked in from another folder is read only" <<< "$err" || { echo "refusing a linked bank does not say why: $err"; exit 1; }
[ -z "$(ls -A "$work/elsewhere")" ] || { echo "wrote into a linked bank"; exit 1; }
rm "$presets/Linked"
# Each refusal says why.
refused_because() {
    local reason=$1 err
    shift
    if err=$("$cli" "${folders[@]}" preset load "$@" 2>&1 >/dev/null); then echo "preset loaded: $*"; exit 1; fi
    grep -q -- "$reason" <<< "$err" || { echo "refusing $* does not say \"$reason\": $err"; exit 1; }
}
cp "$presets/Warm Pad.qzpreset" "$work/outside.qzpreset"
refused_because "outside the preset folders" "$work/outside.qzpreset"
echo "not xml" > "$presets/junk.qzpreset"
refused_because "not well-formed XML" junk
echo '<Other><PARAMS dry="-1"/></Other>' > "$presets/other.qzpreset"
refused_because "root element is <Other>" other
python3 -c 'print("<Shardex><PARAMS" + "".join(" a%d=\"\"" % i for i in range(8193)) + "/></Shardex>")' > "$presets/flood.qzpreset"
refused_because "it names more than 8192 different attributes" flood
refused_because "no such file" "No Such Preset"
mkfifo "$presets/pipe.qzpreset"
refused_because "not a regular file" "$presets/pipe.qzpreset"
rm "$presets/pipe.qzpreset"
# A quote where JUCE's parser takes none, then levels enough to run any stack out: the list
# and the load go on, the load says why.
python3 -c 'print("<Shardex><a \x27>" + "<b>" * 120000)' > "$presets/deep.qzpreset"
"$cli" "${folders[@]}" preset list > /dev/null || { echo "listing beside a deeply nested preset failed"; exit 1; }
refused_because "not well-formed XML" deep
rm "$presets/deep.qzpreset"

# The root alone holds nothing a load takes: not listed, and its load says so.
echo '<Shardex/>' > "$presets/bare.qzpreset"
grep -qF "bare.qzpreset" <<< "$("$cli" "${folders[@]}" preset list)" && { echo "a preset without any part is listed"; exit 1; }
refused_because "it holds nothing this plug-in reads" bare
rm "$presets/bare.qzpreset"

# A save that fails for the disk says why and loses nothing: the preset it would replace stays
# as it was, and no temporary is left. The full disk and the read-only presets folder are
# mounted in a mount namespace of the test's own (as root, as CI runs it).
cp "$presets/Warm Pad.qzpreset" "$work/warm-pad-kept.qzpreset"
failing_save() {
    if "$cli" --config "$work/config" --user-data "$work/data" --system-data "$work/system" \
        preset save "Warm Pad" --set dry=-3 2>&1 >/dev/null; then echo "SAVED"; fi
    cmp -s "$presets/Warm Pad.qzpreset" "$work/warm-pad-kept.qzpreset" || echo "CHANGED"
    ls -A "$presets"
}
export -f failing_save
export cli work presets
own_mounts=(--mount --propagation private)
[ "$(id -u)" = 0 ] || own_mounts+=(--map-root-user)
check_failing_save() {
    local reason=$1 seen=$2
    grep -qF "cannot write $presets/Warm Pad.qzpreset: $reason" <<< "$seen" || { echo "a failing save does not say \"$reason\": $seen"; exit 1; }
    ! grep -qxE 'SAVED|CHANGED' <<< "$seen" || { echo "a failing save ($reason) changed the preset: $seen"; exit 1; }
    ! grep -q '_temp' <<< "$seen" || { echo "a failing save ($reason) left a temporary: $seen"; exit 1; }
}
seen=$(unshare "${own_mounts[@]}" bash -c '
    mount -t tmpfs -o size=64k shardex-full "$presets" || exit 1
    cp "$work/warm-pad-kept.qzpreset" "$presets/Warm Pad.qzpreset"
    head -c 1048576 /dev/zero > "$presets/filler" 2>/dev/null
    failing_save')
check_failing_save "the disk is full" "$seen"
seen=$(unshare "${own_mounts[@]}" bash -c '
    mount --bind "$presets" "$presets" && mount -o remount,bind,ro "$presets" || exit 1
    failing_save')
check_failing_save "the folder cannot be written" "$seen"
mv "$presets" "$work/presets-aside"
echo "a file where the presets folder was" > "$presets"
if err=$("$cli" "${folders[@]}" preset save "Lead" 2>&1 >/dev/null); then echo "saved into a presets folder that is a file"; exit 1; fi
grep -qF "the presets folder is not a folder" <<< "$err" || { echo "a presets folder that is a file is not named: $err"; exit 1; }
[ "$(cat "$presets")" = "a file where the presets folder was" ] || { echo "the file in the presets folder's place changed"; exit 1; }
rm "$presets"
# A presets folder that a loop of links stands for.
ln -s "$work/presets-loop" "$presets"
ln -s "$presets" "$work/presets-loop"
if err=$("$cli" "${folders[@]}" preset save "Lead" 2>&1 >/dev/null); then echo "saved into a loop of links"; exit 1; fi
grep -qF "the folder cannot be reached" <<< "$err" || { echo "a presets folder that cannot be reached is not named: $err"; exit 1; }
rm "$presets" "$work/presets-loop"
mv "$work/presets-aside" "$presets"

# Text that is not valid UTF-8: a wavetable path of over-long forms loads as harmless text, a
# file name is skipped with one line in the log, and an argument is refused.
printf '<Shardex><PARAMS dry="-7"/><MORPHWAVETABLE path="%s.wav" type="WAVETABLE"/></Shardex>' \
    "$(for i in $(seq 3000); do printf '\xe0\x81\xa1'; done)" > "$presets/overlong.qzpreset"
overlong=$("$cli" "${folders[@]}" preset load overlong)
grep -qx 'dry=-7' <<< "$overlong" || { echo "the preset with an over-long path did not load: $overlong"; exit 1; }
rm "$presets/overlong.qzpreset"
: > "$presets/$(printf 'Pr\x80set').qzpreset"
"$cli" "${folders[@]}" params > /dev/null 2> "$work/params-errors.txt"
[ "$(grep -c 'not valid UTF-8' "$work/params-errors.txt")" = 1 ] || { echo "the bad name was not logged once"; cat "$work/params-errors.txt"; exit 1; }
rm "$presets/$(printf 'Pr\x80set').qzpreset"
if "$cli" "${folders[@]}" preset load "$(printf '\xe0\x81\xa1')" 2> "$work/argument-errors.txt"; then echo "a broken argument was taken"; exit 1; fi
grep -q "not valid UTF-8" "$work/argument-errors.txt" || { echo "a broken argument was not refused"; exit 1; }

# Splint presets become user presets at the same bank and name; ours are never overwritten,
# and what cannot be converted is counted, leaves nothing and makes the command fail.
splint="$work/data/Quenby/Splint/presets"
mkdir -p "$splint/Bank"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Splint><PARAMS drive="40" driveModDepth="25" wet="-3"/></Splint>\n' > "$splint/Bank/Crunch.qzpreset"
printf '<Splint><PARAMS drive="1"/></Splint>\n' > "$splint/Warm Pad.qzpreset"
echo "not xml" > "$splint/Broken.qzpreset"
cp "$presets/Warm Pad.qzpreset" "$work/warm-pad-before.qzpreset"
if imported=$("$cli" "${folders[@]}" preset import-splint 2> "$work/import-errors.txt"); then echo "a failed import reported success"; exit 1; fi
[ "$imported" = $'converted 1\nskipped 1\nfailed 1' ] || { echo "import counts wrong: $imported"; exit 1; }
grep -qF "$splint" "$work/import-errors.txt" || { echo "import failure does not say where the Splint presets are"; exit 1; }
[ ! -e "$presets/Broken.qzpreset" ] || { echo "a failed import left a file"; exit 1; }
cmp -s "$presets/Warm Pad.qzpreset" "$work/warm-pad-before.qzpreset" || { echo "import overwrote a preset"; exit 1; }
converted=$("$cli" "${folders[@]}" preset load Crunch)
grep -qx 'bitCrusherDrive=40' <<< "$converted" || { echo "converted preset lacks its value: $converted"; exit 1; }
rm "$splint/Broken.qzpreset"
[ "$("$cli" "${folders[@]}" preset import-splint)" = $'converted 0\nskipped 2\nfailed 0' ] || { echo "second import not idle"; exit 1; }
python3 -c 'print("<Splint><a></a \x27>" + "<b>" * 120000)' > "$splint/Deep.qzpreset"
if imported=$("$cli" "${folders[@]}" preset import-splint 2> /dev/null); then echo "a deeply nested Splint preset was imported"; exit 1; fi
[ "$imported" = $'converted 0\nskipped 2\nfailed 1' ] || { echo "deeply nested Splint preset not counted as failed: $imported"; exit 1; }
rm "$splint/Deep.qzpreset"
refused_with_usage preset import-splint --no-such-option

# The gallery renders its sheets without a display (the controls sheet on a processor of its
# own, in the given folders); the pictures stay in the build tree. Three shipped tables in the
# waves folder give the wave-crusher's sheet its pictures.
mkdir -p "$work/system/presets/waves"
cp "$waves/01-sine.wav" "$waves/04-square.wav" "$waves/10-organ.wav" "$work/system/presets/waves/"
# A user preset named as one a sheet saves for its picture: the sheets keep to folders of
# their own, so it is neither overwritten nor removed.
mkdir -p "$presets/Pads"
cp "$presets/Warm Pad.qzpreset" "$presets/Pads/Glass Pad.qzpreset"
"$cli" "${folders[@]}" gallery --out "$out/gallery" --language fr > "$out/gallery.txt"
cmp -s "$presets/Warm Pad.qzpreset" "$presets/Pads/Glass Pad.qzpreset" || { echo "the gallery changed a user preset"; exit 1; }
python3 "$(dirname "$0")/check_gallery.py" "$out/gallery" "$out/gallery.txt" || { echo "gallery sheets wrong"; exit 1; }
if "$cli" "${folders[@]}" gallery --out "$out/gallery" --language de 2>/dev/null; then echo "unknown gallery language accepted"; exit 1; fi
"$cli" "${folders[@]}" gallery --out "$out/gallery-light" --theme light > "$out/gallery-light.txt"
python3 "$(dirname "$0")/check_gallery.py" "$out/gallery-light" "$out/gallery-light.txt" || { echo "light gallery sheets wrong"; exit 1; }
cmp -s "$out/gallery/flat.png" "$out/gallery-light/flat.png" && { echo "the theme does not change the flat sheet"; exit 1; }
cmp -s "$out/gallery/widgets.png" "$out/gallery-light/widgets.png" && { echo "the language does not change the widgets sheet"; exit 1; }
if "$cli" "${folders[@]}" gallery --out "$out/gallery" --theme blue 2>/dev/null; then echo "unknown gallery theme accepted"; exit 1; fi

# A settings value with mixed content, as an XML child or escaped in a "val" attribute (which
# the first preset load rewrites): the starts and the load go on, and the value stays.
for value in '<VALUE name="PARAMS"><X>text<Y><Z/></Y></X></VALUE>' \
             '<VALUE name="PARAMS" val="&lt;X&gt;text&lt;Y&gt;&lt;Z/&gt;&lt;/Y&gt;&lt;/X&gt;"/>'; do
    printf '<PROPERTIES>%s</PROPERTIES>' "$value" > "$work/config/Quenby/Shardex/Shardex.settings"
    { "$cli" "${folders[@]}" params && "$cli" "${folders[@]}" preset load "Warm Pad" && "$cli" "${folders[@]}" params; } > /dev/null \
        || { echo "a start or the preset load ended beside the settings value $value"; exit 1; }
    grep -q 'text<Y>' "$work/config/Quenby/Shardex/Shardex.settings" || { echo "the settings value $value was lost"; exit 1; }
done

# Nothing was written outside the folders it was given.
[ ! -e "$HOME/.config" ] || { echo "wrote into HOME"; exit 1; }
echo "console tool OK"
