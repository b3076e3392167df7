#!/usr/bin/env bash
# Keeps the programs the tests start in step with the package lists that install them: every
# program of programs.txt comes from a package of scripts/packages-*.txt, and every test
# script that runs one of them names it with require_programs, so that a missing program
# stops the test with the name of its package. Usage: check_programs.sh SOURCE_DIR
set -euo pipefail
root=$1
table="$root/tests/programs/programs.txt"
failures=0

listed=$(cat "$root"/scripts/packages-*.txt)
while read -r program package; do
    case "$program" in ''|'#'*) continue ;; esac
    grep -qx -- "$package" <<< "$listed" \
        || { echo "$program comes from $package, which no scripts/packages-*.txt lists"; failures=1; }
done < "$table"

# In each test script, without its comments: the programs it requires, and the programs of
# the table it runs at a command's place (a line's start, after ; | & ( ` or a keyword, after
# variables set for the command or after "timeout SECONDS").
while read -r script; do
    awk -v script="$script" '
        FNR == NR { if ($1 !~ /^#/ && NF == 2) known[$1] = 1; next }
        { sub(/^[ \t]*#.*$/, ""); sub(/[ \t]#.*$/, "") }
        /^[ \t]*require_programs[ \t]/ {
            for (i = 2; i <= NF; ++i) { required[$i] = 1; if (! ($i in known)) unknown[$i] = 1 }
            next
        }
        {
            for (p in known) {
                q = p; gsub(/[.\/]/, "\\\\&", q)
                if ($0 ~ ("(^|[;|&(`]|then|do|else|if|exec|!)[ \t]*([A-Za-z_]+=[^ \t]*[ \t]+|timeout[ \t]+[0-9]+[ \t]+)*" q "([ \t)]|$)"))
                    used[p] = 1
            }
        }
        END {
            bad = 0
            for (p in unknown) { print script " requires " p ", which programs.txt does not know"; bad = 1 }
            for (p in used) if (! (p in required)) { print script " runs " p " without require_programs " p; bad = 1 }
            exit bad
        }' "$table" "$script" || failures=1
done < <(find "$root/tests" -name '*.sh' ! -name require_programs.sh ! -name check_programs.sh | sort)

[ "$failures" = 0 ] || exit 1
echo "every program the tests start comes from a listed package"
