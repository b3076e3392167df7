#!/usr/bin/env bash
# Installs the build packages, builds Shardex in Release and installs it for the current
# user: VST3 into ~/.vst3, LV2 into ~/.lv2, and the shared data folder for the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh packages-build.txt

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSHARDEX_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target Shardex_VST3 Shardex_LV2 Shardex_Standalone

artefacts="$build/Shardex_artefacts/Release"
mkdir -p ~/.vst3 ~/.lv2
rm -rf ~/.vst3/Shardex.vst3 ~/.lv2/Shardex.lv2
cp -r "$artefacts/VST3/Shardex.vst3" ~/.vst3/
cp -r "$artefacts/LV2/Shardex.lv2" ~/.lv2/

# Read-only data shared by all users (factory presets, wavetables), when the repository has any.
system_data="${SHARDEX_SYSTEM_DATA_DIR:-/usr/local/share/Quenby/Shardex}"
if [ -d data/system ] && [ -n "$(ls -A data/system)" ]; then
    sudo=""
    if [ ! -w "$(dirname "$system_data")" ] && [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo mkdir -p "$system_data"
    $sudo cp -r data/system/. "$system_data/"
fi

echo "VST3 installed in $HOME/.vst3/Shardex.vst3"
echo "LV2 installed in $HOME/.lv2/Shardex.lv2"
echo "Standalone: $(cd "$artefacts/Standalone" && pwd)/Shardex"
