#!/usr/bin/env bash
# Instruction counts of the plug-in's block processing, which a busy machine does not disturb
# the way it disturbs timings: renders two seconds of stereo noise at 48 kHz through the
# console tool under callgrind, counting only inside processAudioBlock, for the settings of
# bench/RESULTS.md (every block off; whole chain; whole chain with eight connections).
#
#   bench/callgrind_cost.sh BUILD_DIR [BLOCK_SIZE...]
#
# Prints one line per setting and block size: instructions per stereo sample frame.
set -euo pipefail
build=${1:?usage: callgrind_cost.sh BUILD_DIR [BLOCK_SIZE...]}
shift
blocks=("${@:-256}")
cli="$build/tools/shardex-cli/shardex-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=2
rate=48000

off=(--set InputFilterActive=0 --set OutputFilterActive=0 --set bitCrusherActive=0
     --set waveCrusherActive=0 --set freqProcessorActive=0)
chain=(--set InputFilterActive=1 --set OutputFilterActive=1 --set bitCrusherActive=1
       --set waveCrusherActive=1 --set freqProcessorActive=1
       --set InputFilterType=0 --set InputFilterFreq=4000 --set InputFilterRes=0.5
       --set OutputFilterType=3 --set OutputFilterFreq=800 --set OutputFilterRes=0.5
       --set bitCrusherDrive=40 --set bitCrusherCrush=60 --set bitCrusherDownsamp=30 --set bitCrusherDryWet=80
       --set freqProcessorFreqShiftFreq=100 --set freqProcessorHarmonic1=50 --set freqProcessorDryWet=80
       --set waveCrusherMorph=60 --set waveCrusherPulseWidth=30 --set waveCrusherSync=50 --set waveCrusherDryWet=80)
eight=(--connect LfoProcessor0:InputFilterFreq:0.3 --connect LfoProcessor1:OutputFilterFreq:0.3
       --connect LfoProcessor0:bitCrusherCrush:0.3 --connect StepSequencerProcessor0:bitCrusherDrive:0.3
       --connect LfoProcessor1:freqProcessorFreqShiftFreq:0.3 --connect EnvProcessor0:waveCrusherMorph:0.3
       --connect MacroProcessor0:waveCrusherSync:0.3 --connect LfoProcessor0:wet:0.3)

count() {
    local name=$1 block=$2
    shift 2
    local out="$work/callgrind.$name.$block"
    env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SHARDEX_SYSTEM_DATA_DIR="$work/system" \
        valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='ShardexProcessor::processAudioBlock*' \
        "$cli" render --noise --seconds "$seconds" --sr "$rate" --block "$block" --out "$work/out.wav" "$@" \
        > /dev/null 2>&1
    local total
    total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    echo "$name block $block: $((total / (seconds * rate))) instructions per frame"
}

for block in "${blocks[@]}"; do
    count idle "$block" "${off[@]}"
    count chain "$block" "${chain[@]}"
    count chain+8 "$block" "${chain[@]}" "${eight[@]}"
done
