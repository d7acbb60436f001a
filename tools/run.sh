#!/usr/bin/env bash
# Installs what is missing, builds and starts ミルメ on its data folder (created from the
# shipped defaults on the first start). The bundled sample menus are in resources/samples
# and open with 「読み込み」. Arguments go to the program.
# Without a display, runs the command-line diagnosis of a bundled sample instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target mirume
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    sample=resources/samples/sample_woman40.mls
    out=build/release/diagnose-sample.txt
    build/release/bin/mirume diagnose "$@" "$sample" > "$out"
    cat "$out"
    echo "表示装置がないため、見本 $sample の診断をコマンドラインで実行しました。結果: $out" >&2
    exit 0
fi
exec build/release/bin/mirume "$@"
