#!/usr/bin/env bash
# Installs the build and test packages, builds everything (plug-in formats, tests, host
# tests, console tool, benchmarks) in Debug and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh packages-build.txt packages-test.txt

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j"$(nproc)"

log="$build/ctest-output.log"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900 2>&1 | tee "$log" || status=$?

# A jassert only logs without a debugger, and leaks only print at exit: look for both in
# the output of every test of our own code (Ardour's own host quirks set off JUCE's
# VST3 wrapper assertions, so its test is left out of this check).
if awk '/Testing: host.ardour_session/ { skip = 1 } /Testing: / && !/host.ardour_session/ { skip = 0 } !skip' \
       "$build/Testing/Temporary/LastTest.log" | grep -E "JUCE Assertion failure|Leaked objects detected"; then
    echo "JUCE reported an assertion failure or leaked objects (see above)"
    status=1
fi
exit $status
