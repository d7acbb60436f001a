#!/usr/bin/env bash
# Installs what is missing, builds and starts ミルメ. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target mirume
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "表示装置がないため、仮想ディスプレイ (xvfb-run) の上で起動します。" >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bin/mirume "$@"
fi
exec build/release/bin/mirume "$@"
