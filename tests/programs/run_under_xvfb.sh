#!/usr/bin/env bash
# Runs a test program on a virtual display of its own, of a fixed size (1400 x 900 unless
# --screen says otherwise); the programs it starts for the pointer and the screenshots
# (xdotool, xwd) find it through DISPLAY too and must be installed. Whatever else runs on the machine (a desktop on :0, other virtual
# displays, another test run starting its own at the same moment), the program gets a new,
# empty server: each candidate number is tried by starting Xvfb on it, and Xvfb itself refuses
# a number another server holds (xvfb-run -a only looks at lock files before starting, so two
# runs at once could pick the same number).
# Usage: run_under_xvfb.sh [--screen WIDTHxHEIGHT] PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/require_programs.sh"
require_programs Xvfb xauth xdotool xwd

screen=1400x900
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi

work=$(mktemp -d)
server=""
stop_server() {
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A cookie of our own: only this program and its children may connect.
export XAUTHORITY="$work/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: > "$XAUTHORITY"
mkfifo "$work/ready"

# Numbers well above the ones people pick by hand, from a random start so that runs started
# together rarely try the same one.
first=$((200 + RANDOM % 800))
display=""
for ((number = first; number < first + 100; ++number)); do
    xauth -q add ":$number" . "$cookie"
    # Xvfb writes its number to -displayfd once it accepts connections, and exits at once
    # when the number is taken; the pipe then ends empty.
    Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp -auth "$XAUTHORITY" -displayfd 3 \
        3> "$work/ready" > "$work/xvfb.log" 2>&1 &
    server=$!
    started=""
    read -r started < "$work/ready" || true
    if [ "$started" = "$number" ]; then
        display=":$number"
        break
    fi
    wait "$server" 2>/dev/null || true
    server=""
    xauth -q remove ":$number"
done
[ -n "$display" ] || { echo "no virtual display could be started:"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=$display
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit $status
