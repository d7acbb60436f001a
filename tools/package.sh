#!/usr/bin/env bash
# Builds the Debian package of ミルメ with the distribution's hardening flags (dpkg-buildflags
# with every hardening feature: fortified functions, stack protector, read-only relocations
# bound at start), in a build folder of its own so the test build keeps its flags:
#   tools/package.sh        → build/package/mirume_<version>_amd64.deb, then lintian's report
#   with its informational tags, where the hardening tags (hardening-no-bindnow, …) are
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release ${MIRUME_LAUNCHER:-} \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build build/package -j "$(nproc)"
rm -f build/package/mirume_*.deb
(cd build/package && cpack -G DEB)
deb=$(ls -t build/package/mirume_*.deb | head -n 1)
echo "package: $deb"
if command -v lintian > /dev/null; then
    lintian --info --display-info "$deb" || true
fi
