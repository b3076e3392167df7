#!/usr/bin/env bash
# JUCE's Standalone reads its window settings (~/.config/Shardex.settings) with JUCE's
# recursive XML parser, and its "audioSetup" value again. Each file here is nested far deeper
# than the main stack holds: the Standalone must still open its window, with the file moved
# aside unchanged as Shardex-damaged.settings beside it. A sound file stays where it is.
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/temporary_home.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs xdotool

levels=50000
repeat() { printf "$1%.0s" $(seq 1 "$2"); }
mkdir -p "$work/cases"
# A quote after a name JUCE's parser takes as text, and what follows as children.
{ printf "<PROPERTIES><VALUE name=\"audioSetup\"><a '>"; repeat '<b>' $levels; } > "$work/cases/quote-in-tag"
# Plain elements, one inside the other.
{ printf '<PROPERTIES>'; repeat '<b>' $levels; } > "$work/cases/plain-nesting"
# A flat file whose "audioSetup" value, read again as XML, is the deep text.
{ printf '<PROPERTIES><VALUE name="audioSetup" val="'; repeat '&lt;b&gt;' $levels; printf '"/></PROPERTIES>'; } \
    > "$work/cases/deep-value"
cat > "$work/cases/sound" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="" audioInputDeviceName=""/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="1"/>
</PROPERTIES>
XML

cat > "$work/session.sh" <<SESSION
set -euo pipefail
settings="\$HOME/.config/Shardex.settings"
aside="\$HOME/.config/Shardex-damaged.settings"
failures=0
for case in "$work"/cases/*; do
    name=\$(basename "\$case")
    ok=1
    rm -rf "\$HOME/.config"
    mkdir -p "\$HOME/.config"
    cp "\$case" "\$settings"
    "$app" > "$out/deep-settings-\$name.log" 2>&1 &
    pid=\$!
    window=""
    for _ in \$(seq 1 300); do
        kill -0 \$pid 2>/dev/null || break
        window=\$(xdotool search --onlyvisible --name '^Shardex\$' 2>/dev/null | head -n 1 || true)
        [ -n "\$window" ] && break
        sleep 0.2
    done
    if ! kill -0 \$pid 2>/dev/null; then
        status=0
        wait \$pid || status=\$?
        echo "\$name: the Standalone ended at start with status \$status"
        failures=1
        continue
    fi
    [ -n "\$window" ] || { echo "\$name: no Standalone window"; ok=0; }
    if [ "\$name" = sound ]; then
        [ -f "\$settings" ] && [ ! -e "\$aside" ] || { echo "\$name: the file was moved aside"; ok=0; }
    else
        cmp -s "\$case" "\$aside" || { echo "\$name: the file was not moved aside unchanged"; ok=0; }
    fi
    kill -TERM \$pid
    status=0
    wait \$pid || status=\$?
    # 143 is the TERM signal we sent; anything else above 128 is a crash.
    if [ \$status -gt 128 ] && [ \$status -ne 143 ]; then echo "\$name: the Standalone crashed with status \$status"; ok=0; fi
    if [ \$ok = 1 ]; then echo "\$name: window shown"; else failures=1; fi
done
[ \$failures -eq 0 ] && echo "Standalone deep settings OK"
exit \$failures
SESSION

"$(dirname "${BASH_SOURCE[0]}")/../programs/run_under_xvfb.sh" --screen 1280x800 bash "$work/session.sh"
