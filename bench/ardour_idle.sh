#!/usr/bin/env bash
# What an instance costs while a host leaves it alone: Ardour's headless Lua session (the
# dummy audio backend) with one track, first empty, then with Shardex inserted but switched
# off, then switched on with the transport stopped. For each phase: the process's share of a
# core and, per thread, voluntary context switches a second (one per wake-up) and CPU, from
# /proc (10 ms resolution: use phases of 20 s or more). The threads JUCE starts for the
# plug-in are the ones that appear with it (JUCE_Timer, and the wrapper's message thread,
# which carries the host's process name).
#
#   bench/ardour_idle.sh LV2_BUNDLE VST3_BUNDLE LV2|VST3 [PHASE_SECONDS]
#
# Everything lives in a temporary HOME.
set -euo pipefail
lv2=$(cd "$1" && pwd)
vst3=$(cd "$2" && pwd)
format=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export SHARDEX_SYSTEM_DATA_DIR="$work/system"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
ln -s "$lv2" "$HOME/.lv2/Shardex.lv2"
ln -s "$vst3" "$HOME/.vst3/Shardex.vst3"

if [ "$format" = VST3 ]; then
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$HOME/.vst3/Shardex.vst3"
    PLUGIN_ID=$(sed -n 's/.*<VST3Info[^>]*uid="\([0-9A-F]*\)".*/\1/p' "$HOME"/.cache/ardour7/vst/*.v3i | head -n 1)
else
    PLUGIN_ID=urn:quenby:shardex
fi

mkdir -p "$work/ack"
export PLUGIN_ID PLUGIN_TYPE=$format SESSION_DIR="$work/session" PHASE_SECONDS=${4:-20} ACK_DIR="$work/ack"
ardour7-lua "$here/ardour_idle.lua" > "$work/log" 2>&1 &
pid=$!
ticks=$(getconf CLK_TCK)

# One line per thread: id, name, voluntary switches, CPU ticks. One program reads them all,
# so the count stays quick on a loaded machine.
snapshot() {
    python3 - "$pid" <<'PY'
import os, sys
pid = sys.argv[1]
def ticks(path):
    fields = open(path).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])
print("process - 0 %d" % ticks("/proc/%s/stat" % pid))
for task in os.listdir("/proc/%s/task" % pid):
    base = "/proc/%s/task/%s/" % (pid, task)
    try:
        name = open(base + "comm").read().strip().replace(" ", "_")
        switches = [l.split()[1] for l in open(base + "status") if l.startswith("voluntary_ctxt_switches")][0]
        print("%s %s %s %d" % (task, name, switches, ticks(base + "stat")))
    except (OSError, IndexError):
        pass
PY
}

# Waits for a mark of the Lua script (which then waits for our acknowledgement).
await() {
    until grep -q "^MARK $1\$" "$work/log"; do
        kill -0 $pid 2> /dev/null || { cat "$work/log"; exit 1; }
        sleep 0.02
    done
}

acknowledge() {
    touch "$work/ack/$1"
}

for phase in empty off on; do
    await "$phase"
    snapshot > "$work/start"; start=$(date +%s.%N)
    acknowledge "$phase"
    await "$phase-end"
    snapshot > "$work/end"; end=$(date +%s.%N)
    acknowledge "$phase-end"
    python3 - "$work/start" "$work/end" "$start" "$end" "$ticks" "$phase" <<'PY'
import sys
first, last, start, end, ticks, phase = sys.argv[1:]
seconds = float(end) - float(start)
before = {line.split()[0]: line.split() for line in open(first) if len(line.split()) == 4}
threads, total = [], 0.0
process = 0.0
for line in open(last):
    fields = line.split()
    if len(fields) != 4 or fields[0] not in before:
        continue
    if fields[0] == "process":
        process = (int(fields[3]) - int(before["process"][3])) / float(ticks) / seconds * 100
        continue
    wakes = (int(fields[2]) - int(before[fields[0]][2])) / seconds
    cpu = (int(fields[3]) - int(before[fields[0]][3])) / float(ticks) / seconds * 100
    total += wakes
    if wakes >= 1 or cpu > 0:
        threads.append("%s %.0f/s %.2f %%" % (fields[1], wakes, cpu))
print("%-5s %.1f s: process %.2f %% of a core, %.0f wake-ups/s; %s" % (phase, seconds, process, total, "; ".join(threads)))
PY
done
await done
wait $pid || true
