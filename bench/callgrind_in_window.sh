# Sourced by the editor's callgrind scripts: runs one benchmark of shardex_bench under callgrind
# in an Xvfb of its own (the paint goes through JUCE's X11 window), settings in a folder of its
# own, counting only inside the function TOGGLE names. Leaves $work/callgrind.out; $work is
# removed on exit unless KEEP is set.
#
#   callgrind_in_window BUILD_DIR TOGGLE_FUNCTION BENCHMARK_FILTER
callgrind_in_window() {
    local bench="$1/bench/shardex_bench"
    work=$(mktemp -d)
    trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
    env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SHARDEX_SYSTEM_DATA_DIR="$work/system" \
        xvfb-run -a -s "-screen 0 1920x1080x24" \
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --collect-atstart=no \
        --toggle-collect="*$2*" \
        "$bench" --benchmark_filter="$3" > "$work/bench.log" 2>&1
}
