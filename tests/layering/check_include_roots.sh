#!/usr/bin/env bash
# Each layer library compiles against an include root holding only its own folders and those of
# the layers below (cmake/ShardexLayers.cmake). Builds one probe per layer, a file of that layer
# that includes a header of the layer above after one it may use, and expects the build to stop
# on exactly that header: an include of a higher layer is a build error, not a convention.
# Usage: check_include_roots.sh CMAKE BUILD_DIR PROBE_TARGET=FORBIDDEN_HEADER...
set -uo pipefail
cmake=$1 build=$2
shift 2
failures=0

for probe in "$@"; do
    target=${probe%%=*} header=${probe#*=}
    output=$("$cmake" --build "$build" --target "$target" 2>&1)
    status=$?

    if [ $status -eq 0 ]; then
        echo "$target compiled: its layer can include $header"
        failures=1
    elif ! grep -qF "$header: No such file or directory" <<< "$output"; then
        echo "$target failed, but not on $header:"
        echo "$output" | grep -E "error" | head -5
        failures=1
    else
        echo "$target: $header is out of reach"
    fi
done

exit $failures
