#!/usr/bin/env bash
# The framework, the engine and the modulation code never include the interface: the only
# way from the processor to the editor is the one line where the product processor creates
# its editor. The interface kit (looks and controls) includes nothing of the product's
# interface either: looks see the product's components through their drawing interfaces
# and roles only. Usage: check_layering.sh SRC_DIR
set -euo pipefail
src=$1

interface='lookandfeel|controls|editor|panels|modulation_ui|presets_ui|resources'
allowed='^engine/ShardexProcessor\.cpp:[0-9]+:#include "editor/EditorFactory\.h"$'

cd "$src"
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($interface)/" core engine modulation \
            | grep -vE "$allowed" || true)

if [ -n "$found" ]; then
    echo "Non-interface code includes interface headers:"
    echo "$found"
    exit 1
fi

# The exception must still exist, or this check no longer guards what it says it does.
grep -qE '#include "editor/EditorFactory\.h"' engine/ShardexProcessor.cpp \
    || { echo "engine/ShardexProcessor.cpp no longer creates the editor through editor/EditorFactory.h"; exit 1; }

product='editor|panels|modulation_ui|presets_ui'
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($product)/" lookandfeel controls || true)

if [ -n "$found" ]; then
    echo "The interface kit includes headers of the product's interface:"
    echo "$found"
    exit 1
fi

echo "layering: core, engine and modulation include no interface header; the kit none of the product's"
