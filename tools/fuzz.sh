#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   tools/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
seconds=${1:-60}
# Targets that start Qt (template drawing needs fonts) meet the process-long allocations of
# fontconfig and D-Bus; the sanitizer suite's suppressions cover them.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRUME_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz -j "$(nproc)"
# Targets that write files do so under a temporary folder of this run only, removed at the end
# whatever happens, so no run leaves folders behind in /tmp. A memory file system where there
# is one: every atomic write syncs, which on a disk slows the writing targets many times.
tmpbase=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmpbase=/dev/shm; fi
TMPDIR=$(mktemp -d "$tmpbase/mirume-fuzz-XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
status=0
for target in build/fuzz/bin/fuzz_*; do
    name=$(basename "$target")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "tools/fuzzseeds/$name" ] && seeds=("tools/fuzzseeds/$name")
    echo "== $name for ${seconds}s"
    # An input that takes longer than -timeout seconds is a finding (a hang), not a slow run.
    if ! "$target" -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
            -artifact_prefix="build/fuzz/$name-" "$corpus" "${seeds[@]}"; then
        status=1
    fi
done
exit $status
