#!/usr/bin/env bash
# Opens the Standalone in a real window under Xvfb, keeps it running for a few seconds and
# closes it; it must neither crash nor exit by itself. A screenshot of the window is kept in
# the output folder for a person to look at.
set -euo pipefail
app=$1
out=$2
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/temporary_home.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../programs/require_programs.sh"
require_programs import

cat > "$work/session.sh" <<SESSION
"$app" > "$out/standalone.log" 2>&1 &
pid=\$!
sleep 5
if ! kill -0 \$pid 2>/dev/null; then echo "the Standalone exited by itself"; wait \$pid; exit 1; fi
import -window root "$out/standalone.png" || true
kill -TERM \$pid
status=0
wait \$pid || status=\$?
# 143 is the TERM signal we sent; anything else above 128 is a crash.
if [ \$status -gt 128 ] && [ \$status -ne 143 ]; then echo "the Standalone crashed with status \$status"; exit 1; fi
echo "Standalone OK"
SESSION

"$(dirname "${BASH_SOURCE[0]}")/../programs/run_under_xvfb.sh" --screen 1280x800 bash "$work/session.sh"
