#!/usr/bin/env bash
# Hovers the Standalone's window with the real pointer (xdotool) under Xvfb and compares
# screenshots, as a user would see them: moving onto the header shows the preset arrows, and
# leaving it hides them again; resting on a control shows its tooltip in the footer's tooltip
# line. The screenshots stay in the output folder for a person to look at.
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/temporary_home.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs xdotool import compare identify

cat > "$work/session.sh" <<SESSION
set -euo pipefail
"$app" > "$out/hover.log" 2>&1 &
pid=\$!
trap 'kill -TERM \$pid 2>/dev/null || true; wait \$pid 2>/dev/null || true' EXIT

window=""
for _ in \$(seq 1 100); do
    window=\$(xdotool search --onlyvisible --name '^Shardex\$' 2>/dev/null | head -n 1 || true)
    [ -n "\$window" ] && break
    sleep 0.2
done
[ -n "\$window" ] || { echo "no Standalone window"; exit 1; }
sleep 2
eval "\$(xdotool getwindowgeometry --shell "\$window")"

# A new instance opens its editor at 1100 x 579 with the header's 58 rows on top, inside the
# window's border at its bottom (the window's title bar and any notice sit above it).
editorWidth=1100
editorHeight=579
border=\$(((WIDTH - editorWidth) / 2))
[ "\$border" -ge 0 ] && [ "\$border" -le 10 ] || { echo "unexpected window width \$WIDTH"; exit 1; }
X=\$((X + border))
WIDTH=\$editorWidth
headerTop=\$((Y + HEIGHT - border - editorHeight))

shot() {  # name [rows from the editor's top, height]: a strip of the editor as drawn now
    import -window root -crop "\${WIDTH}x\${3:-58}+\${X}+\$((headerTop + \${2:-0}))" +repage "$out/\$1.png"
}
footerTop=\$((editorHeight - 32))
differing() {  # pixels that differ between two shots
    compare -metric AE "$out/\$1.png" "$out/\$2.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1 || true
}
# A loaded machine may take many seconds to draw or to answer the pointer (CI runs this beside
# the display tests on two cores), so each step waits for what it expects, up to a limit in
# seconds, and fails only when it never comes.
limit=60
settled() {  # name [rows, height]: a shot taken once two in a row agree and show a drawn editor
    local deadline=\$((SECONDS + limit))
    while [ \$SECONDS -lt \$deadline ]; do
        shot \$1-previous "\${@:2}"
        sleep 0.3
        shot \$1 "\${@:2}"
        colours=\$(identify -format %k "$out/\$1.png")
        [ "\$(differing \$1-previous \$1)" = 0 ] && [ "\$colours" -gt 8 ] && { rm -f "$out/\$1-previous.png"; return 0; }
    done
    echo "the editor's strip never settled (\$colours colours)"; describe; exit 1
}
awaitDifference() {  # name reference at-least [rows, height]: shots until at least that many pixels differ
    local deadline=\$((SECONDS + limit))
    while [ \$SECONDS -lt \$deadline ]; do
        sleep 0.25
        shot \$1 "\${@:4}"
        [ "\$(differing \$2 \$1)" -ge \$3 ] && break
    done
    differing \$2 \$1
}
awaitSame() {  # name reference [rows, height]: shots until one matches the reference again
    local deadline=\$((SECONDS + limit))
    while [ \$SECONDS -lt \$deadline ]; do
        sleep 0.25
        shot \$1 "\${@:3}"
        [ "\$(differing \$2 \$1)" = 0 ] && break
    done
    differing \$2 \$1
}
describe() {  # what a failure leaves to read: the pointer, the windows, the program's last words
    import -window root "$out/hover-screen.png" || true
    echo "pointer: \$(xdotool getmouselocation 2>&1)"
    echo "the editor's left \$X, header top \$headerTop; visible windows:"
    for w in \$(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "  \$(xdotool getwindowname \$w 2>/dev/null) \$(xdotool getwindowgeometry \$w 2>/dev/null | tr '\\n' ' ')"
    done
    kill -0 \$pid 2>/dev/null || echo "the Standalone is no longer running"
    echo "the Standalone's log ends:"; grep -v BadAtom "$out/hover.log" | tail -n 15 | sed 's/^/  /' || true
}
away() { xdotool mousemove \$((X + WIDTH + 100)) \$((Y + HEIGHT + 50)); }

away
settled header-away
# Over the header's top-left corner: no button there, so only the arrows may change.
xdotool mousemove \$((X + 6)) \$((headerTop + 4))
shown=\$(awaitDifference header-over header-away 101)
away
hidden=\$(awaitSame header-left header-away)
echo "pixels changed over the header: \$shown, after leaving it: \$hidden"
[ "\$shown" -gt 100 ] || { echo "the arrows did not appear over the header"; describe; exit 1; }
[ "\$hidden" -eq 0 ] || { echo "the arrows stayed after the pointer left"; describe; exit 1; }

# The A button of the A/B switch, right of the name and its arrow, then back off the window.
settled footer-away \$footerTop 32
xdotool mousemove \$((X + 734)) \$((headerTop + 33))
tip=\$(awaitDifference footer-tooltip footer-away 201 \$footerTop 32)
if [ "\$tip" -le 200 ]; then
    echo "no tooltip in the footer's line over the A button within \$limit s (\$tip pixels changed)"
    describe
    # Still a failure; these only tell a lost pointer event from a lookup that finds no tooltip
    # and from a window that no longer draws.
    limit=20
    xdotool mousemove \$((X + 735)) \$((headerTop + 33))
    echo "after moving the pointer by one pixel on the button: \$(awaitDifference footer-retry footer-away 201 \$footerTop 32) pixels changed"
    xdotool mousemove \$((X + 6)) \$((headerTop + 4))
    echo "over the header's corner again, the arrows changed \$(awaitDifference header-again header-away 101) pixels"
    exit 1
fi
away
cleared=\$(awaitSame footer-cleared footer-away \$footerTop 32)
echo "pixels of the tooltip line changed over the A button: \$tip, after leaving: \$cleared"
[ "\$cleared" -eq 0 ] || { echo "the tooltip stayed after the pointer left"; describe; exit 1; }

kill -0 \$pid 2>/dev/null || { echo "the Standalone exited by itself"; exit 1; }
echo "Standalone hover OK"
SESSION

"$(dirname "${BASH_SOURCE[0]}")/../programs/run_under_xvfb.sh" --screen 1400x900 bash "$work/session.sh"
