#!/usr/bin/env bash
# Kills a program replacing master files at random moments and checks after each kill that a
# start finds every master old or every master new, and the class pair loadable.
#   tools/killtest.sh [KILLS] [BUILD]   KILLS per kind (class pair save, restore), 100 by default
set -euo pipefail
kills=${1:-100}
build=${2:-build/release}
trial=$build/bin/killtrial
[ -x "$trial" ] || { echo "killtest: $trial not built"; exit 2; }
work=$(mktemp -d -p "${TMPDIR:-/tmp}" killtest.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$trial" prepare "$work" "$build/share/mirume/defaults"
failed=0
total=0
for kind in classes restore; do
    declare -A seen=()
    "$trial" reset "$work"
    for ((i = 1; i <= kills; i++)); do
        "$trial" "$kind" "$work" &
        pid=$!
        # A kill anywhere from before the first write to deep in a later one.
        sleep "0.0$((RANDOM % 40 + 2))"
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if out=$("$trial" check "$work" "$kind"); then
            seen[$out]=$(( ${seen[$out]:-0} + 1 ))
        else
            echo "killtest: $kind kill $i: $out"
            failed=$((failed + 1))
        fi
    done
    echo "killtest: $kind: $kills kills, old ${seen[old]:-0}, new ${seen[new]:-0}, mixed or unloadable $failed"
    total=$((total + failed))
    failed=0
    unset seen
done
[ "$total" -eq 0 ]
