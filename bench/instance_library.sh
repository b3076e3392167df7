# Sourced by the instances' scripts: folders of a library of presets, and the library made.
# The caller sets cli (the build's shardex-cli).

# Folders of their own, never the real home; no display (a name no X server has).
folders() {
    local root=$1
    echo DISPLAY=none HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
        SHARDEX_SYSTEM_DATA_DIR="$root/system"
}

# A library of COUNT copies of a saved preset below ROOT's user folder, 500 a bank.
library() {
    local root=$1 count=$2
    mkdir -p "$root"
    # shellcheck disable=SC2046
    env $(folders "$root") "$cli" preset save Template > /dev/null
    local user="$root/data/Quenby/Shardex/presets"
    mv "$user/Template.qzpreset" "$root/template.qzpreset"
    python3 - "$root/template.qzpreset" "$user" "$count" <<'PY'
import os, shutil, sys
template, user, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(count):
    bank = os.path.join(user, "Bank %d" % (i // 500))
    os.makedirs(bank, exist_ok=True)
    shutil.copyfile(template, os.path.join(bank, "Preset %d.qzpreset" % (i + 1)))
PY
}
