#!/usr/bin/env bash
# Times of a project's first instance and its later ones beside no preset and beside a library
# whose files are out of the page cache, as after a reboot (only the files: the folders'
# entries and the inodes stay cached, see bench/PageCache.h): shardex_vst3_instances with the
# plug-in's description known and the instances kept open (a project), pinned to CPUS. Each
# round runs every bundle beside both libraries in a shuffled order. One line per process:
# "bundle library round first_ms later_ms…", an instance's time being its creation, its first
# program question and every program's name; then the medians and spreads.
#
#   bench/instance_times.sh BUILD_DIR [ROUNDS [INSTANCES [PRESETS [BUNDLE...]]]]
#
# ROUNDS 7, INSTANCES 3, PRESETS 20000 unless given; the bundles are this build's unless given
# (another build's Shardex.vst3 is loaded by this build's instance maker). CPUS is 6,7 unless set.
set -euo pipefail
build=${1:?usage: instance_times.sh BUILD_DIR [ROUNDS [INSTANCES [PRESETS [BUNDLE...]]]]}
rounds=${2:-7}
instances=${3:-3}
presets=${4:-20000}
shift $(( $# < 4 ? $# : 4 ))
bundles=("$@")
[ ${#bundles[@]} -gt 0 ] || bundles=("$(find "$build" -maxdepth 4 -name Shardex.vst3 -type d | head -n 1)")
maker=$(find "$build/tests" -name shardex_vst3_instances -type f -perm -u+x | head -n 1)
cli="$build/tools/shardex-cli/shardex-cli"
cpus=${CPUS:-6,7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/instance_library.sh
source "$(dirname "$0")/instance_library.sh"

evict() {
    python3 - "$1" <<'PY'
import os, sys
os.sync()
for folder, _, files in os.walk(sys.argv[1]):
    for name in files:
        fd = os.open(os.path.join(folder, name), os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
PY
}

library "$work/none" 0
library "$work/many" "$presets"

for b in "${!bundles[@]}"; do
    # The description, once per bundle (this scan is not timed).
    env $(folders "$work/none") "$maker" 1 "${bundles[$b]}" "$work/description.$b.xml" > /dev/null
done

results="$work/results"
for round in $(seq 1 "$rounds"); do
    runs=()
    for b in "${!bundles[@]}"; do
        for lib in none many; do runs+=("$b $lib"); done
    done
    while read -r b lib; do
        evict "$work/$lib/data"
        # shellcheck disable=SC2046
        line=$(env $(folders "$work/$lib") taskset -c "$cpus" "$maker" --keep "$instances" "${bundles[$b]}" "$work/description.$b.xml" \
            | awk '/^instance/ { t = 0; for (i = 3; i <= 6; ++i) { split($i, kv, "="); if (kv[1] != "scan_ms") t += kv[2] } printf " %.1f", t }')
        echo "$b $lib $round$line" | tee -a "$results"
    done < <(printf '%s\n' "${runs[@]}" | shuf)
done

python3 - "$results" "${bundles[@]}" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
for b, bundle in enumerate(sys.argv[2:]):
    print(bundle)
    for lib in ("none", "many"):
        got = [r for r in rows if r[0] == str(b) and r[1] == lib]
        first = [float(r[3]) for r in got]
        later = [float(x) for r in got for x in r[4:]]
        def show(v): return "median %.1f ms (%.1f to %.1f)" % (statistics.median(v), min(v), max(v)) if v else "-"
        print("  beside %s: first %s; later %s" % (lib, show(first), show(later)))
PY
