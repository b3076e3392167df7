# Sourced by the test scripts: require_programs NAME... stops the test at once when one of the
# programs is missing, naming the package that brings it.
require_programs() {
    local table program package missing=0
    table="$(dirname "${BASH_SOURCE[0]}")/programs.txt"
    for program in "$@"; do
        package=$(awk -v p="$program" '$1 == p { print $2 }' "$table")
        if [ -z "$package" ]; then
            echo "require_programs: $program is not in $table"
            missing=1
        elif ! command -v "$program" >/dev/null 2>&1; then
            echo "$program is missing: install the package $package (scripts/packages-test.txt lists it)"
            missing=1
        fi
    done
    [ "$missing" = 0 ] || exit 1
}
