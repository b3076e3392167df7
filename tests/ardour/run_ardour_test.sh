#!/usr/bin/env bash
# Ardour's headless Lua session as a real host: inserts the built LV2 and VST3 on tracks,
# changes a parameter, saves, closes, reloads and reads it back. Everything lives in a
# temporary HOME, so nothing touches the real one.
set -euo pipefail
lv2_bundle=$(cd "$1" && pwd)
vst3_bundle=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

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

export SHARDEX_SESSION_DIR="$work/session"
timeout 300 ardour7-lua "$here/create_session.lua" 2>&1 | tee "$work/create.log"
grep -q "SESSION CREATED" "$work/create.log"
timeout 300 ardour7-lua "$here/check_session.lua" 2>&1 | tee "$work/check.log"
grep -q "SESSION CHECKED" "$work/check.log"
echo "Ardour session OK"
