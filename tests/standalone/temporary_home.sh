# Sourced by the Standalone scripts: a temporary folder "$work", removed on exit, holding the
# home and every data folder the program may write, so a run never touches the real ones.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export SHARDEX_SYSTEM_DATA_DIR="$work/system"
mkdir -p "$HOME"
