#!/usr/bin/env bash
# The Standalone's window settings (~/.config/Shardex.settings) are JUCE's file, read for JUCE's
# window by our own reader; JUCE's recursive XML parser reads their "audioSetup" value again, and
# the plug-in reads its own settings in the Standalone too. For each shape below the Standalone
# must still open its window, with the file as the shape's folder says:
#   aside  moved aside unchanged as Shardex-damaged.settings beside it: nested far deeper than
#          the main stack holds, or bytes that are not UTF-8, which JUCE would read as markup
#   kept   still there, nothing moved aside: a sound file, and mixed content (which JUCE's
#          one-line XML writer crashed on) in the window settings or in the plug-in's own
#   left   there unchanged and unread: a pipe (a read would wait on it for ever), or a
#          deep file in a ~/.config that is read-only (mounted so in a namespace of its own)
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/temporary_home.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs xdotool unshare mount

levels=50000
repeat() { printf "$1%.0s" $(seq 1 "$2"); }
cases=$work/cases
mkdir -p "$cases/aside" "$cases/kept" "$cases/left"
# A quote after a name JUCE's parser takes as text, and what follows as children.
{ printf "<PROPERTIES><VALUE name=\"audioSetup\"><a '>"; repeat '<b>' $levels; } > "$cases/aside/quote-in-tag"
# Plain elements, one inside the other.
{ printf '<PROPERTIES>'; repeat '<b>' $levels; } > "$cases/aside/plain-nesting"
# A flat file whose "audioSetup" value, read again as XML, is the deep text.
{ printf '<PROPERTIES><VALUE name="audioSetup" val="'; repeat '&lt;b&gt;' $levels; printf '"/></PROPERTIES>'; } \
    > "$cases/aside/deep-value"
# Flat text to a reader of Windows-1252; JUCE reads a lone continuation byte, or an over-long
# form, as '<', and a lead byte F1 swallows the "</P" after it.
{ printf '<PROPERTIES>'; repeat '\xbcb>' 30000; printf '\xf1</PROPERTIES>'; } > "$cases/aside/lone-continuation"
{ printf '<PROPERTIES>'; repeat '\xc0\xbcb>' 30000; printf '</PROPERTIES>'; } > "$cases/aside/over-long"
printf '<PROPERTIES><VALUE name="k"><X>text<Y><Z/></Y></X></VALUE></PROPERTIES>' > "$cases/kept/mixed-content"
cp "$cases/kept/mixed-content" "$cases/kept/mixed-content-plugin"
cat > "$cases/kept/sound" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="" audioInputDeviceName=""/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="1"/>
</PROPERTIES>
XML
: > "$cases/left/pipe"
cp "$cases/aside/plain-nesting" "$cases/left/read-only-folder"
# The read-only folder is a bind mount in a namespace of the Standalone's own.
own_mounts="--mount --propagation private"
[ "$(id -u)" = 0 ] || own_mounts+=" --map-root-user"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/standalone_window.sh"
failures=0
for case in "$cases"/*/*; do
    name=\$(basename "\$case")
    expected=\$(basename "\$(dirname "\$case")")
    ok=1
    rm -rf "\$HOME/.config"
    mkdir -p "\$HOME/.config" "\$XDG_CONFIG_HOME/Quenby/Shardex"
    settings="\$HOME/.config/Shardex.settings"
    [ "\$name" = mixed-content-plugin ] && settings="\$XDG_CONFIG_HOME/Quenby/Shardex/Shardex.settings"
    aside="\$(dirname "\$settings")/Shardex-damaged.settings"
    if [ "\$name" = pipe ]; then mkfifo "\$settings"; else cp "\$case" "\$settings"; fi
    if [ "\$name" = read-only-folder ]; then
        unshare $own_mounts bash -c 'mount --bind "\$HOME/.config" "\$HOME/.config" && mount -o remount,bind,ro "\$HOME/.config" && exec "\$0"' \
            "$app" > "$out/deep-settings-\$name.log" 2>&1 &
    else
        "$app" > "$out/deep-settings-\$name.log" 2>&1 &
    fi
    pid=\$!
    if ! wait_for_standalone_window \$pid; then
        echo "\$name: the Standalone ended at start with status \$ended_status"
        failures=1
        continue
    fi
    [ -n "\$window" ] || { echo "\$name: no Standalone window"; ok=0; }
    case \$expected in
        aside) cmp -s "\$case" "\$aside" || { echo "\$name: the file was not moved aside unchanged"; ok=0; } ;;
        kept) [ -f "\$settings" ] && [ ! -e "\$aside" ] || { echo "\$name: the file was moved aside"; ok=0; } ;;
        left) { [ -p "\$settings" ] || cmp -s "\$case" "\$settings"; } && [ ! -e "\$aside" ] \\
                  || { echo "\$name: the file did not stay as it was"; ok=0; } ;;
    esac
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
