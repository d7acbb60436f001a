#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses the installed program from there, with the
# build tree hidden, so a path that still points into the build or source tree shows up.
#   install_test.sh BUILD_DIR SOURCE_DIR [--sanitized | --assertions]
# The path check is a check of release builds: a sanitized build names its source files in its
# diagnostics and a build with assertions in their messages, so for those it is left out and
# says so. Debug information is stripped first, as a package does, so a -g build is checked too.
set -euo pipefail
build=$1
source=$2
leave_out_paths=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }

for f in bin/mirume share/mirume/NutsMaster.txt share/mirume/defaults/CookMaster.txt \
         share/mirume/help/index.html share/mirume/samples/sample_woman40.mls \
         share/applications/mirume.desktop share/metainfo/mirume.metainfo.xml \
         share/mime/packages/mirume.xml share/icons/hicolor/scalable/apps/mirume.svg \
         share/icons/hicolor/16x16/apps/mirume.png share/icons/hicolor/256x256/apps/mirume.png \
         share/icons/hicolor/48x48/mimetypes/application-x-mirume-record.png \
         share/icons/hicolor/48x48/mimetypes/application-x-mirume-backup.png; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# The PNG icons are real pictures of the size their folder names.
python3 - "$prefix" <<'PY'
import struct, sys, glob, os
for path in glob.glob(os.path.join(sys.argv[1], "share/icons/hicolor/*x*/*/*.png")):
    size = int(os.path.basename(os.path.dirname(os.path.dirname(path))).split("x")[0])
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    w, h = struct.unpack(">II", head[16:24])
    assert (w, h) == (size, size), (path, w, h)
PY

# No path of the build or source tree is compiled into the installed binary.
if [ -n "$leave_out_paths" ]; then
    echo "path check left out: it is a check of release builds ($leave_out_paths)"
else
    objcopy --strip-debug "$prefix/bin/mirume" "$work/mirume.stripped"
    if strings "$work/mirume.stripped" | grep -F -e "$build" -e "$source" > "$work/paths.txt"; then
        cat "$work/paths.txt" >&2
        fail "the installed binary names the build or source tree"
    fi
fi

desktop-file-validate "$prefix/share/applications/mirume.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/mirume.metainfo.xml" > "$work/appstream.log" \
    || { cat "$work/appstream.log" >&2; fail "appstream metadata"; }
xmllint --noout "$prefix/share/mime/packages/mirume.xml"

# Run from a copy of the prefix in another place: nothing may depend on where it was installed.
moved=$work/moved
cp -a "$prefix" "$moved"
rm -rf "$prefix"
export HOSHILOOM_DATA_DIR=$work/data
unset MIRUME_RESOURCE_DIR
cd "$work"
version=$("$moved/bin/mirume" --version)
[[ "$version" == mirume\ * ]] || fail "--version printed '$version'"
"$moved/bin/mirume" diagnose "$moved/share/mirume/samples/sample_woman40.mls" > "$work/diagnose.txt"
grep -q "2050kcal" "$work/diagnose.txt" || { cat "$work/diagnose.txt" >&2; fail "diagnosis of the installed sample"; }
[ -f "$work/data/CookMaster.txt" ] || fail "the first start did not fill the data folder"

xvfb-run -a -s "-screen 0 1280x1024x24" "$moved/bin/mirume" \
    --open "$moved/share/mirume/samples/sample_woman40.mls" --screenshot "$work/main.png"
python3 - "$work/main.png" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n"
w, h = struct.unpack(">II", head[16:24])
assert w >= 400 and h >= 300, (w, h)
PY
# The Debian package holds the same install.
(cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/deb/mirume_*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' > "$work/contents.txt"
for f in ./usr/bin/mirume ./usr/share/mirume/NutsMaster.txt ./usr/share/applications/mirume.desktop \
         ./usr/share/metainfo/mirume.metainfo.xml ./usr/share/mime/packages/mirume.xml \
         ./usr/share/icons/hicolor/256x256/apps/mirume.png ./usr/share/man/man1/mirume.1.gz; do
    grep -qxF "$f" "$work/contents.txt" || fail "the package lacks $f"
done
depends=$(dpkg-deb --field "$deb" Depends)
grep -q "libqt6widgets6" <<< "$depends" || fail "the package's Depends lacks the Qt libraries"
[ "$(tr ',' '\n' <<< "$depends" | grep -c 'libqt6svg6')" = 1 ] || fail "libqt6svg6 is not listed once in Depends: $depends"
echo "installed program works from $moved; package $deb"
