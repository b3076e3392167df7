# Sourced by the display sessions that start the Standalone. wait_for_standalone_window PID
# waits up to a minute for the window of the Standalone started as PID: sets window (empty
# when none showed); returns 1, with ended_status set to the exit status, when the process
# ended instead.
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs xdotool

wait_for_standalone_window() {
    local pid=$1
    window=""
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        window=$(xdotool search --onlyvisible --name '^Shardex$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        ended_status=0
        wait "$pid" || ended_status=$?
        return 1
    fi
}
