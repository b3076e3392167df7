#!/usr/bin/env bash
# A label whose GoogleTest program is not built fails: `ctest -L LABEL` must not find no test and
# pass. Configures a one-test project that registers its program as the unit-test programs are
# (cmake/LabelledGoogleTests.cmake); runs CTest by its labels before the build, then after it.
# Usage: check_labelled_google_tests.sh CMAKE CTEST SOURCE_DIR WORK_DIR
set -uo pipefail
cmake=$1 ctest=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work/project"
failures=0

cat > "$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.22)
project(LabelProbe CXX)
find_package(GTest REQUIRED)
include($source/cmake/LabelledGoogleTests.cmake)
enable_testing()
add_executable(probe_tests probe.cpp)
target_link_libraries(probe_tests PRIVATE GTest::gtest_main)
shardex_add_labelled_google_tests(probe_tests unit probe)
EOF
echo '#include <gtest/gtest.h>
TEST (Probe, Passes) {}' > "$work/project/probe.cpp"

"$cmake" -S "$work/project" -B "$work/build" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }

# expect LABEL OUTCOME TEXT: ctest -L LABEL passes or fails, as OUTCOME says, and prints TEXT.
expect() {
    local output outcome=passes
    output=$("$ctest" --test-dir "$work/build" -L "$1" --output-on-failure 2>&1) || outcome=fails

    if [ "$outcome" != "$2" ] || ! grep -qF "$3" <<< "$output"; then
        echo "ctest -L $1 $outcome, expected: $2, saying: $3"
        echo "$output"
        failures=1
    fi
}

for label in probe unit; do
    expect "$label" fails "probe_tests is not built: cmake --build $work/build --target probe_tests"
done

"$cmake" --build "$work/build" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

for label in probe unit; do
    expect "$label" passes "100% tests passed, 0 tests failed out of 1"
done

[ $failures -eq 0 ] && echo "a label fails while its program is not built, and runs its tests once it is"
exit $failures
