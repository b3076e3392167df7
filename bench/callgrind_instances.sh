#!/usr/bin/env bash
# Instructions of the host's thread as a project opens the built VST3 beside a library of
# presets, which a busy machine does not disturb the way it disturbs times:
# shardex_vst3_instances under callgrind with the plug-in's description known (no scan in the
# process, as a host that has the plug-in in its scan cache opens a project), every instance's
# first program question and every program's name asked. Threads are counted apart; only the
# host's (the process's first) is summed. The library is PRESETS copies of a saved preset, 500
# a bank, beside the library of none; the first instance is the process's first, the later one
# the difference of two instances and one.
#
#   bench/callgrind_instances.sh BUILD_DIR [PRESETS [BUNDLE]]
#
# PRESETS is 20000 unless given; BUNDLE, another build's Shardex.vst3 to compare, is loaded by
# this build's instance maker. With KEEP_CALLGRIND set to a folder, the four runs' callgrind files
# are copied there (callgrind.none.1, callgrind.many.2, …, one file per thread) to be compared.
set -euo pipefail
build=${1:?usage: callgrind_instances.sh BUILD_DIR [PRESETS [BUNDLE]]}
presets=${2:-20000}
maker=$(find "$build/tests" -name shardex_vst3_instances -type f -perm -u+x | head -n 1)
cli="$build/tools/shardex-cli/shardex-cli"
bundle=${3:-$(find "$build" -maxdepth 4 -name Shardex.vst3 -type d | head -n 1)}
work=$(mktemp -d)
trap '[ -n "${KEEP_CALLGRIND:-}" ] && cp "$work"/callgrind.* "$KEEP_CALLGRIND"/ 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=bench/instance_library.sh
source "$(dirname "$0")/instance_library.sh"

count() {
    local root=$1 instances=$2 out="$work/callgrind.$(basename "$1").$2"
    # shellcheck disable=SC2046
    env $(folders "$root") valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out" \
        "$maker" "$instances" "$bundle" "$work/description.xml" > /dev/null 2>&1
    callgrind_annotate "$out-01" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

library "$work/none" 0
library "$work/many" "$presets"
# The description, once (this scan is not counted).
env $(folders "$work/none") "$maker" 1 "$bundle" "$work/description.xml" > /dev/null

none1=$(count "$work/none" 1)
none2=$(count "$work/none" 2)
many1=$(count "$work/many" 1)
many2=$(count "$work/many" 2)
echo "first instance: $none1 beside none, $many1 beside $presets (+$(( many1 - none1 )))"
echo "later instance: $(( none2 - none1 )) beside none, $(( many2 - many1 )) beside $presets (+$(( (many2 - many1) - (none2 - none1) )))"
