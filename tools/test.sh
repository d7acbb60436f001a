#!/usr/bin/env bash
# Installs what is missing, builds from scratch if needed and runs every test.
#   tools/test.sh             Release build in build/release
#   tools/test.sh --sanitize  ASan+UBSan build in build/sanitize
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

kind=release
# Warnings stop the build here whatever the cache of an older build directory says.
flags=(-DCMAKE_BUILD_TYPE=Release -DMIRUME_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    kind=sanitize
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRUME_WERROR=ON -DMIRUME_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
fi
jobs=$(nproc)
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}"
cmake --build "build/$kind" -j "$jobs"
cd "build/$kind"
ctest --output-on-failure -j "$jobs"
