#!/usr/bin/env bash
# Instruction counts of the chain with the eight connections run through the built LV2 bundle
# as a host runs it (shardex_bench's LV2 probe: the bundle's binary loaded through its
# descriptor, the state restored through the LV2 state interface, two seconds of stereo noise
# at 48 kHz), split into JUCE's wrapper and the plug-in's own processing, which a busy machine
# does not disturb the way it disturbs timings.
#
#   bench/callgrind_lv2.sh BUILD_DIR [BLOCK_SIZE...] [-- BUNDLE_DIR]
#
# BUNDLE_DIR runs another build's Shardex.lv2 with this build's probe. Prints per block size the
# instructions per stereo frame of the descriptor's run (everything the binary does), of the
# processor's processBlock within it, of processAudioBlock (what bench/callgrind_cost.sh
# counts), and the wrapper's own share: run less processBlock.
set -euo pipefail
build=${1:?usage: callgrind_lv2.sh BUILD_DIR [BLOCK_SIZE...] [-- BUNDLE_DIR]}
shift
blocks=()
bundle=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
        bundle=("${2:?a bundle folder after --}")
        break
    fi
    blocks+=("$1")
    shift
done
[ ${#blocks[@]} -gt 0 ] || blocks=(16)
bench="$build/bench/shardex_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=2
rate=48000
frames=$((seconds * rate))

inclusive() {
    # The first (largest) inclusive count of the function named.
    awk -v name="$2" 'index($0, name) { gsub(",", "", $1); print $1; exit }' "$1"
}

for block in "${blocks[@]}"; do
    out="$work/callgrind.$block"
    env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SHARDEX_SYSTEM_DATA_DIR="$work/system" \
        valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='shardex::bench::Lv2Instance::run*' \
        "$bench" --lv2-run-probe "$block" "$seconds" "${bundle[@]}" > /dev/null 2>&1
    callgrind_annotate --inclusive=yes --threshold=100 "$out" > "$work/annotated.$block" 2>/dev/null
    total=$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }' "$work/annotated.$block")
    process=$(inclusive "$work/annotated.$block" "corvel::PluginProcessor::processBlock(")
    audio=$(inclusive "$work/annotated.$block" "ShardexProcessor::processAudioBlock(")
    wrapper=$((total - process))
    share=$((1000 * wrapper / total))
    echo "lv2 block $block: run $((total / frames)), processBlock $((process / frames)), processAudioBlock $((audio / frames)) instructions per frame; the wrapper's own $((wrapper / frames)) ($((share / 10)).$((share % 10)) % of run)"
done
