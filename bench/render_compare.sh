#!/usr/bin/env bash
# Renders the same cases with two builds of the console tool and compares the WAV files byte
# for byte: the check that a change to the audio path left every output sample as it was.
#
#   bench/render_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR
#
# Cases: every block off, the whole chain, the chain with eight and with twenty connections
# (sources modulating sources, a right-ahead balance, negative depths), the wave-crusher's
# latency option at "never", a playing transport with synced sources, other orders, the ring
# modulator, other filter types, a hot dry level and the switches thrown during the render
# through mapped MIDI controllers; noise and an impulse; 48 and 96 kHz; blocks of 16, 37, 256
# and 1000. Prints each case that differs and "all identical" when none does; exits with 1 when
# any case differs or fails to render.
set -uo pipefail
old="${1:?usage: render_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR}/tools/shardex-cli/shardex-cli"
new="${2:?usage: render_compare.sh OLD_BUILD_DIR NEW_BUILD_DIR}/tools/shardex-cli/shardex-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/chain_settings.sh"
twelve=(--connect LfoProcessor2:lfo0FreeRate:0.5 --connect StepSequencerProcessor1:lfo1FreeRate:-0.4
        --connect EnvProcessor0:bitCrusherDryWet:-0.6:0.8 --connect LfoProcessor2:freqProcessorHarmonic1:0.7:-0.5
        --connect MacroProcessor1:dry:0.2 --connect LfoProcessor2:waveCrusherPulseWidth:0.9
        --connect StepSequencerProcessor0:OutputFilterRes:0.4 --connect LfoProcessor2:InputFilterRes:-0.3
        --connect EnvProcessor0:freqProcessorDryWet:0.5:1 --connect LfoProcessor1:bitCrusherDownsamp:0.6
        --connect StepSequencerProcessor1:waveCrusherDryWet:-0.5 --connect LfoProcessor0:OutputFilterFreq:-0.2)
thrown=(--midi-map bitCrusherActive=20 --midi-map freqProcessorActive=21 --midi-map freqProcessorMode=22
        --midi-cc 1:20:0@20000 --midi-cc 1:21:0@30000 --midi-cc 1:22:127@40000 --midi-cc 1:20:127@50000)

settings=(
    "off|${off[*]}"
    "chain|${chain[*]}"
    "eight|${chain[*]} ${eight[*]}"
    "twenty|${chain[*]} ${eight[*]} ${twelve[*]}"
    "never|${chain[*]} ${eight[*]} --set waveCrusherLatencyOption=1"
    "playing|${chain[*]} ${eight[*]} --set lfo0SyncOrFree=1 --set stepSequencer0SyncOrFree=1 --playing --tempo 128 --start-ppq 3.3"
    "order102|${chain[*]} ${eight[*]} --order 1,0,2"
    "order201|${chain[*]} ${eight[*]} --order 2,0,1"
    "ring|${chain[*]} ${eight[*]} --set freqProcessorMode=1"
    "filters|${chain[*]} ${eight[*]} --set InputFilterType=1 --set OutputFilterType=2"
    "hotdry|${chain[*]} ${eight[*]} --set dry=18"
    "thrown|${chain[*]} ${eight[*]} ${thrown[*]}"
)

failed=0
cases=0

for setting in "${settings[@]}"; do
    name=${setting%%|*}
    read -r -a args <<< "${setting#*|}"

    for input in noise impulse; do
        for rate in 48000 96000; do
            for block in 16 37 256 1000; do
                label="$name $input ${rate} Hz block $block"
                cases=$((cases + 1))

                for which in old new; do
                    tool=${!which}
                    env XDG_CONFIG_HOME="$work/$which/config" XDG_DATA_HOME="$work/$which/data" \
                        SHARDEX_SYSTEM_DATA_DIR="$work/$which/system" \
                        "$tool" render "--$input" --seconds 1.5 --sr "$rate" --block "$block" \
                        --out "$work/$which.wav" "${args[@]}" > "$work/$which.log" 2>&1 \
                        || { echo "render failed ($which): $label"; cat "$work/$which.log"; failed=1; continue 2; }
                done

                cmp -s "$work/old.wav" "$work/new.wav" || { echo "differs: $label"; failed=1; }
            done
        done
    done
done

[ "$failed" = 0 ] && echo "all identical ($cases cases)"
exit "$failed"
