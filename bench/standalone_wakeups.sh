#!/usr/bin/env bash
# What the Standalone's editor costs while audio runs: wake-ups a second and share of a core of
# the program's message thread and JUCE's timer thread, with the audio going to a PulseAudio
# null sink, in three pages, each in a fresh start of the program:
#   default  the modulation area shown (its gallery's six modulators running), nothing touched;
#   browser  the presets browser opened over it (it leaves two of the six thumbnails in sight);
#   hidden   the modulation area hidden.
# The pointer is parked at (5, 5), away from the window, after every click. Counted from
# /proc/PID/task/*/status (voluntary switches: one per wake-up) and /proc/PID/task/*/stat (user
# and system time, 10 ms resolution) after the program has settled.
#
#   bench/standalone_wakeups.sh STANDALONE DISPLAY_NUMBER [SECONDS] [PAGES...]
#
# Runs its own Xvfb on that display (1400 x 900), a fresh HOME, and its own PulseAudio (a null
# sink, in a private XDG_RUNTIME_DIR) unless one answers there already. Needs xdotool.
set -euo pipefail
binary=$(readlink -f "$1")
display=$2
seconds=${3:-30}
shift $(( $# >= 3 ? 3 : $# ))
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(default browser hidden)
work=$(mktemp -d)
export DISPLAY=":$display" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/runtime}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1400x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
sleep 1

if ! pactl info > /dev/null 2>&1; then
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=bench_null" --load=module-always-sink > "$work/pulse.log" 2>&1 &
    pids+=($!)
    sleep 1
fi

# Per thread of the process: name, voluntary switches, CPU ticks.
snapshot() {
    for t in /proc/$1/task/*; do
        name=$(tr ' ' '_' < "$t/comm")
        vol=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")
        cpu=$(sed 's/.*) //' "$t/stat" | awk '{ print $12 + $13 }')
        echo "$(basename "$t") $name $vol $cpu"
    done
}

ticks=$(getconf CLK_TCK)

for page in "${pages[@]}"; do
    rm -rf "$work/home" && mkdir -p "$work/home"
    xdotool mousemove 5 5
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        "$binary" > "$work/standalone.log" 2>&1 &
    pid=$!
    sleep 10
    # The window opens at the same place each time (1400 x 900 screen, 1100 x 579 editor).
    case $page in
        browser) xdotool mousemove 634 223 click 1 && sleep 1 && xdotool mousemove 633 307 click 1 ;;  # Presets..., Browse...
        hidden) xdotool mousemove 1177 575 click 1 ;;
    esac
    xdotool mousemove 5 5
    sleep 3
    before=$(snapshot "$pid")
    sleep "$seconds"
    after=$(snapshot "$pid")
    uptime_load=$(cut -d' ' -f1-3 /proc/loadavg)
    python3 - "$page" "$seconds" "$ticks" "$uptime_load" <<EOF
import sys
page, seconds, ticks, load = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
def parse(text):
    return {l.split()[0]: l.split()[1:] for l in text.strip().splitlines()}
b, a = parse("""$before"""), parse("""$after""")
rows, ours_w, ours_c = [], 0.0, 0.0
for tid, (name, vol, cpu) in a.items():
    if tid not in b:
        continue
    w = (int(vol) - int(b[tid][1])) / seconds
    c = 100.0 * (float(cpu) - float(b[tid][2])) / ticks / seconds
    if tid == "$pid" or name == "JUCE_Timer":
        ours_w += w
        ours_c += c
    if w >= 1 or c > 0:
        rows.append("%s %.0f/s %.2f %%" % ("message" if tid == "$pid" else name, w, c))
print("%-8s load %s: message+timer threads %.0f wake-ups/s %.2f %% of a core; %s"
      % (page, load, ours_w, ours_c, "; ".join(rows)))
EOF
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
