#!/usr/bin/env bash
# Another process renames files into the place of the Standalone's window settings
# (~/.config/Shardex.settings) over and over while the Standalone starts: a sound file that puts
# the window at (37, 41), and damaged ones (nested far deeper than JUCE's parser survives, a
# value JUCE parses again that is as deep, bytes that are not UTF-8). At each of many starts the
# window must open, either where the sound file puts it (the settings used are the ones that
# were checked) or where JUCE puts a window without settings, after a line in the log that the
# file was refused; and every file moved aside must be one of the renamed files, unchanged.
set -euo pipefail
app=$1
out=$2
starts=${3:-30}
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/temporary_home.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs xdotool python3

levels=50000
repeat() { printf "$1%.0s" $(seq 1 "$2"); }
files=$work/files
mkdir -p "$files"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="windowX" val="37"/>\n  <VALUE name="windowY" val="41"/>\n</PROPERTIES>\n' \
    > "$files/sound"
{ printf '<PROPERTIES>'; repeat '<b>' $levels; } > "$files/plain-nesting"
{ printf '<PROPERTIES><VALUE name="audioSetup" val="'; repeat '&lt;b&gt;' $levels; printf '"/></PROPERTIES>'; } \
    > "$files/deep-value"
{ printf '<PROPERTIES>'; repeat '\xbcb>' 30000; printf '\xf1</PROPERTIES>'; } > "$files/lone-continuation"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/standalone_window.sh"
config="\$HOME/.config"
settings="\$config/Shardex.settings"
mkdir -p "\$config"
python3 "$(dirname "${BASH_SOURCE[0]}")/rename_into_place.py" "\$settings" "$files/sound" "$files/plain-nesting" "$files/sound" "$files/deep-value" \
    "$files/sound" "$files/lone-continuation" &
racer=\$!
trap 'kill \$racer 2>/dev/null || true' EXIT
# The first start must meet a file too.
until [ -e "\$settings" ]; do sleep 0.05; done
failures=0
checked=0
refused=0
for start in \$(seq 1 $starts); do
    log="$out/swapped-settings-\$start.log"
    "$app" > "\$log" 2>&1 &
    pid=\$!
    if ! wait_for_standalone_window \$pid; then
        echo "start \$start: the Standalone ended at start with status \$ended_status"
        failures=1
        continue
    fi
    ok=1
    if [ -z "\$window" ]; then
        echo "start \$start: no Standalone window"
        ok=0
    else
        eval "\$(xdotool getwindowgeometry --shell "\$window")"
        if [ "\$X,\$Y" = "37,41" ]; then
            checked=\$((checked + 1))
        elif grep -q "could not be read" "\$log"; then
            refused=\$((refused + 1))
        else
            echo "start \$start: the window is at \$X,\$Y, yet the log says of no refusal: settings that were never checked"
            ok=0
        fi
    fi
    kill -TERM \$pid
    status=0
    wait \$pid || status=\$?
    # 143 is the TERM signal we sent; anything else above 128 is a crash.
    if [ \$status -gt 128 ] && [ \$status -ne 143 ]; then echo "start \$start: the Standalone crashed with status \$status"; ok=0; fi
    [ \$ok = 1 ] || failures=1
done
kill \$racer 2>/dev/null || true
wait \$racer 2>/dev/null || true
for aside in "\$config"/Shardex-damaged*; do
    [ -e "\$aside" ] || continue
    same=0
    for f in "$files"/*; do cmp -s "\$aside" "\$f" && same=1; done
    [ \$same = 1 ] || { echo "\$(basename "\$aside") is none of the files renamed into place"; failures=1; }
done
echo "\$checked starts with the settings checked, \$refused with the defaults after a refusal"
# The race must have been run: both outcomes seen.
[ \$checked -gt 0 ] && [ \$refused -gt 0 ] || { echo "the starts did not meet both kinds of file"; failures=1; }
[ \$failures -eq 0 ] && echo "Standalone swapped settings OK"
exit \$failures
SESSION

"$(dirname "${BASH_SOURCE[0]}")/../programs/run_under_xvfb.sh" --screen 1280x800 bash "$work/session.sh"
