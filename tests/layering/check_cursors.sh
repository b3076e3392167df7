#!/usr/bin/env bash
# JUCE 7.0.5's own dragging-hand cursor decodes a GIF whose loader reads outside its colour
# table (a sanitizer build reports it the first time the pointer enters a drag handle): our
# code shows corvel::DragHandCursor, a hand of its own drawing, instead. Usage: check_cursors.sh DIR...
set -euo pipefail

found=$(grep -rnE '\bDraggingHandCursor\b' "$@" || true)

if [ -n "$found" ]; then
    echo "JUCE's built-in dragging hand asked for (use corvel::DragHandCursor):"
    echo "$found"
    exit 1
fi

echo "cursors: no code asks for JUCE's built-in dragging hand"
