#!/usr/bin/env bash
# Wake-ups of the idle Standalone with its editor open and the pointer away from it: the
# Standalone under its own Xvfb (no audio device, a fresh HOME), the pointer parked in the
# screen's far corner before the window opens, SETTLE seconds to settle, then the voluntary and
# involuntary context switches of each thread from /proc/PID/task/*/status over SECONDS
# seconds, and the process's CPU time from /proc/PID/stat.
#
#   bench/standalone_idle_wakeups.sh STANDALONE DISPLAY [SECONDS] [SETTLE] [POINTER]
#
# DISPLAY is a free X display number (the script starts Xvfb on it). POINTER "away" (the
# default) parks it at the bottom right corner, "over" puts it in the middle of the window.
set -euo pipefail
app=$(realpath "$1")
display=$2
seconds=${3:-30}
settle=${4:-10}
pointer=${5:-away}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/standalone/temporary_home.sh"

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
app=$1 seconds=$2 settle=$3 pointer=$4
xdotool mousemove 1395 895
"$app" > /dev/null 2>&1 &
pid=$!
sleep 3
if [ "$pointer" = over ]; then xdotool mousemove 300 250; sleep 0.5; xdotool mousemove 302 252; fi
sleep "$settle"

declare -A volBefore nonBefore names
for task in /proc/$pid/task/*; do
    id=${task##*/}
    names[$id]=$(cat "$task/comm")
    volBefore[$id]=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
    nonBefore[$id]=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status")
done
cpuBefore=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep "$seconds"
cpuAfter=$(awk '{print $14 + $15}' /proc/$pid/stat)

totalVol=0 totalNon=0
for id in "${!names[@]}"; do
    [ -r "/proc/$pid/task/$id/status" ] || continue
    vol=$(( $(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$id/status") - volBefore[$id] ))
    non=$(( $(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$id/status") - nonBefore[$id] ))
    totalVol=$((totalVol + vol)) totalNon=$((totalNon + non))
    [ $((vol + non)) -gt 0 ] && printf '  %-20s %7.1f voluntary/s %6.1f involuntary/s\n' "${names[$id]}" \
        "$(echo "$vol / $seconds" | bc -l)" "$(echo "$non / $seconds" | bc -l)"
done
ticks=$(getconf CLK_TCK)
printf 'wake-ups/s %.1f (voluntary %.1f + involuntary %.1f), %% of one core %.2f, load %s\n' \
    "$(echo "($totalVol + $totalNon) / $seconds" | bc -l)" "$(echo "$totalVol / $seconds" | bc -l)" \
    "$(echo "$totalNon / $seconds" | bc -l)" "$(echo "100 * ($cpuAfter - $cpuBefore) / $ticks / $seconds" | bc -l)" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
kill -TERM $pid
wait $pid || true
SESSION

xvfb-run -n "$display" -s "-screen 0 1400x900x24" bash "$work/session.sh" "$app" "$seconds" "$settle" "$pointer"
