#!/usr/bin/env bash
# Instructions per stereo frame of one module's own processing in a benchmark, which a busy
# machine does not disturb: runs the benchmark under callgrind, counting only inside the
# module's process function, and divides by the frames it processed.
#
#   bench/callgrind_module.sh BUILD_DIR BENCHMARK_FILTER FUNCTION BLOCK_SIZE
#   bench/callgrind_module.sh build/release 'BM_FreqProcessorBlock/block:256/modulated:0/ring:1' 'FreqProcessor::process' 256
#   bench/callgrind_module.sh build/release 'BM_FiltersBlock/block:256/modulated:0/type:3' 'FiltersProcessor::process' 256
set -euo pipefail
build=${1:?usage: callgrind_module.sh BUILD_DIR BENCHMARK_FILTER FUNCTION BLOCK_SIZE}
filter=${2:?benchmark filter}
function=${3:?function}
block=${4:?block size}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="${function}(*" \
    "$build/bench/shardex_bench" --benchmark_filter="^${filter}(/manual_time)?\$" --benchmark_min_time=0.01 > /dev/null 2>&1

total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
# The calls into the function: the callers' lines ("<", with their counts) of its entry in the
# call tree.
calls=$(callgrind_annotate --tree=caller "$out" 2>/dev/null | python3 -c '
import re, sys
name, calls, callers = sys.argv[1], 0, []
for line in sys.stdin:
    if " < " in line:
        callers.append(line)
    elif " * " in line:
        if name in line:
            calls += sum(int(m.replace(",", "")) for c in callers for m in re.findall(r"\(([\d,]+)x\)", c))
        callers = []
    elif not line.strip():
        callers = []
print(calls)' "$function")
if [ "$calls" -eq 0 ]; then
    echo "$filter: no calls of $function counted" >&2
    exit 1
fi
echo "$filter: $((total / (calls * block))) instructions per frame in $function ($calls calls)"
