#!/usr/bin/env bash
# Builds the Debian package of ミルメ from a Release build in build/release:
#   tools/package.sh        → build/release/mirume_<version>_amd64.deb, then lintian's report
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
(cd build/release && cpack -G DEB)
deb=$(ls -t build/release/mirume_*.deb | head -n 1)
echo "package: $deb"
if command -v lintian > /dev/null; then
    lintian "$deb" || true
fi
