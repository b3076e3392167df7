#!/usr/bin/env bash
# The build compiles some JUCE modules from patched copies (cmake/JucePatches.cmake). No
# target may compile one of them from the installed folder: a program holding both would have
# two different definitions of the same JUCE classes, and which one runs would depend on the
# linker. Reads the build's compile commands.
# Usage: check_juce_copies.sh COMPILE_COMMANDS_JSON INSTALLED_MODULES_DIR MODULE...
set -euo pipefail
commands=$1 installed=$2
shift 2
failures=0

for module in "$@"; do
    files=$(grep -E "^  \"file\": \".*/$module/[^/\"]*\"" "$commands" | sed -E 's/^  "file": "(.*)",?$/\1/' || true)

    if [ -z "$files" ]; then
        echo "no target compiles $module: this check no longer looks at what it should"
        failures=1
    fi

    from_installed=$(grep -F "$installed/$module/" <<< "$files" || true)
    if [ -n "$from_installed" ]; then
        echo "compiled from the installed $module, not from the build's patched copy:"
        echo "$from_installed"
        failures=1
    fi
done

[ $failures -eq 0 ] && echo "JUCE modules compiled only from their patched copies: $*"
exit $failures
