#!/usr/bin/env bash
# Installs the build and test packages, builds everything (plug-in formats, tests, host
# tests, console tool, benchmarks) in Debug and runs every test with CTest; then the unit tests
# again in a Release build, and the fuzz targets and the thread soak in sanitizer builds of
# their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh packages-build.txt packages-test.txt

# SHARDEX_DEBUG_FLAGS replaces CMake's Debug flags (-g) in every build folder below: CI asks for
# line tables only (-g1), enough for assertion and sanitizer backtraces with far smaller objects
# to write and link; no test reads more debug information than that.
debug_flags=()
if [ -n "${SHARDEX_DEBUG_FLAGS:-}" ]; then
    debug_flags=(-DCMAKE_C_FLAGS_DEBUG="$SHARDEX_DEBUG_FLAGS" -DCMAKE_CXX_FLAGS_DEBUG="$SHARDEX_DEBUG_FLAGS")
fi

# A warning in our own sources is an error in every build folder below, as in the developer
# guide and CI (SHARDEX_WERROR=OFF turns that off); JUCE's sources only ever warn. Given every
# time, so a folder never keeps an old choice.
werror=(-DSHARDEX_WERROR="${SHARDEX_WERROR:-ON}")

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" "${werror[@]}"
cmake --build "$build" -j"$(nproc)"

log="$build/ctest-output.log"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900 2>&1 | tee "$log" || status=$?

# A jassert only logs without a debugger, and leaks only print at exit. Our test programs fail
# at either themselves (tests/unit/support/JuceAssertionWatch); for the programs they and the
# test scripts start (the Standalone, the console tool, a host's own process), look for both in
# the output of every test of our own code (Ardour's own host quirks set off JUCE's VST3
# wrapper assertions, so its test is left out of this check).
if awk '/Testing: host.ardour_session/ { skip = 1 } /Testing: / && !/host.ardour_session/ { skip = 0 } !skip' \
       "$build/Testing/Temporary/LastTest.log" | grep -E "JUCE Assertion failure|Leaked objects detected"; then
    echo "JUCE reported an assertion failure or leaked objects (see above)"
    status=1
fi

# The unit tests in Release, the build users get: optimisation turns undefined behaviour and
# uninitialised reads into other results than Debug's, and the code runs faster than a test's
# timing may assume. Only the unit-test programs are built (with JUCE's modules, our layers and
# the LV2 bundle the plug-in's tests read), nothing else of a Release build.
release_unit_stage() {
    local dir=build/test-release started=$SECONDS
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${werror[@]}" > "$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$(nproc)" --target shardex_unit_tests || return 1
    local result=0
    ctest --test-dir "$dir" -L unit --output-on-failure -j"$(nproc)" --timeout 900 || result=1
    echo "release unit-test stage: $((SECONDS - started)) s"
    return $result
}

mkdir -p build
release_unit_stage || status=1

# Sanitizer stages, each a clang build folder of its own with only its own targets: the fuzz
# targets (libFuzzer with AddressSanitizer, a bounded time each from the committed seeds) with
# the folder trees built once over hostile names, and the thread soak with the tests of the
# thread crossings (ThreadSanitizer). A
# crash, a sanitizer report, a hang or a JUCE assertion fails them. JUCE's XML parser accepts
# names (a leading digit...) that its own XmlElement then asserts about: those two assertions,
# inside JUCE, are the only ones let through.
sanitizer_stage() {
    local name=$1 option=$2
    shift 2
    local dir="build/$name" started=$SECONDS
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug "${debug_flags[@]}" "${werror[@]}" -D"$option"=ON > "$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$(nproc)" --target "$@" || return 1
    local result=0
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 900 || result=1

    if grep -E "JUCE Assertion failure|Leaked objects detected" "$dir/Testing/Temporary/LastTest.log" \
           | grep -vE "JUCE Assertion failure in juce_XmlElement.cpp:(72|103)$" | sort | uniq -c | grep .; then
        echo "JUCE reported an assertion failure or leaked objects in the $name stage (see above)"
        result=1
    fi

    echo "$name stage: $((SECONDS - started)) s"
    return $result
}

sanitizer_stage fuzz SHARDEX_FUZZ shardex_fuzz_preset_file shardex_fuzz_plugin_state shardex_fuzz_wavetable_state \
    shardex_fuzz_wavetable_header shardex_asan_folder_trees || status=1
sanitizer_stage tsan SHARDEX_TSAN shardex_thread_soak shardex_tsan_crossings || status=1
exit $status
