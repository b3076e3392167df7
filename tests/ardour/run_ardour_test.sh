#!/usr/bin/env bash
# Ardour's headless Lua session as a real host: two LV2 and two VST3 instances of the built
# plug-in on four tracks, parameters set through Ardour, the plug-ins' own state (connections,
# process order, macro names, wavetable) written into the saved session, then reloaded,
# checked through Ardour, saved again and compared. Everything lives in a temporary HOME, so
# nothing touches the real one.
set -euo pipefail
lv2_bundle=$(cd "$1" && pwd)
vst3_bundle=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../programs/require_programs.sh"
require_programs ardour7-lua /usr/lib/ardour7/ardour-vst3-scanner python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export SHARDEX_SYSTEM_DATA_DIR="$work/system"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
ln -s "$lv2_bundle" "$HOME/.lv2/Shardex.lv2"
ln -s "$vst3_bundle" "$HOME/.vst3/Shardex.vst3"

# Ardour only lists VST3 plug-ins it has indexed: index ours the way Ardour's own scan does.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$HOME/.vst3/Shardex.vst3"
cache=$(ls "$HOME"/.cache/ardour7/vst/*.v3i)
export SHARDEX_VST3_UID=$(sed -n 's/.*<VST3Info[^>]*uid="\([0-9A-F]*\)".*/\1/p' "$cache" | head -n 1)
[ -n "$SHARDEX_VST3_UID" ] || { echo "VST3 not indexed"; cat "$cache"; exit 1; }

export SHARDEX_ARDOUR_TESTS="$here"
export SHARDEX_SESSION_DIR="$work/session"
session_step () {
    timeout 300 ardour7-lua "$here/$1" 2>&1 | tee "$work/$1.log"
    grep -q "$2" "$work/$1.log" || { echo "$1 did not finish"; exit 1; }
}

session_step create_session.lua "SESSION CREATED"
python3 "$here/plugin_state.py" inject "$SHARDEX_SESSION_DIR" "$here/parameters.txt" "$work/expected.json"
session_step check_session.lua "SESSION CHECKED"
python3 "$here/plugin_state.py" compare "$SHARDEX_SESSION_DIR" reloaded "$here/parameters.txt" "$work/expected.json"
echo "Ardour session OK"
