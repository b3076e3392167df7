#!/usr/bin/env bash
# Instruction counts of the plug-in's block processing, which a busy machine does not disturb
# the way it disturbs timings: renders two seconds of stereo noise at 48 kHz through the
# console tool under callgrind, counting only inside processAudioBlock, for the settings of
# docs/benchmarks.md (every block off; whole chain; whole chain with eight connections).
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

source "$(dirname "${BASH_SOURCE[0]}")/chain_settings.sh"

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
