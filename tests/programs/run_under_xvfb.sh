#!/usr/bin/env bash
# Runs a test program on a virtual display of 1400 x 900 (xvfb-run -a picks a free one); the
# programs it starts for the pointer and the screenshots must be there too.
# Usage: run_under_xvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/require_programs.sh"
require_programs xvfb-run xauth xdotool xwd
exec xvfb-run -a -s "-screen 0 1400x900x24" "$@"
