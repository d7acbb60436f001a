#!/usr/bin/env bash
# Renders the preview picture of every shipped hand-out from its real output: each template
# is filled from a sample record by `mirume media`, all are converted to PDF by one LibreOffice
# run, and the first page of each becomes P.png beside the template.
# A folder of hand-outs gets F.png beside it: the first pages of its hand-outs side by side.
#   tools/mediagen/make_previews.sh [BUILD_DIR]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
work=$(mktemp -d /tmp/mediapreview.XXXXXX)
trap 'rm -rf "$work"' EXIT
sample=media/tests/data/active_woman40.mls
mapfile -d '' templates < <(find resources/Media -name '*.xlsx' -print0 | sort -z)
filled=()
for t in "${templates[@]}"; do
    out="$work/$(echo "${t#resources/Media/}" | tr '/' '_')"
    "$build/bin/mirume" media --data-dir "$work/data" "$t" "$sample" -o "$out" >/dev/null
    filled+=("$out")
done
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/pdf" "${filled[@]}" >/dev/null
for t in "${templates[@]}"; do
    name="$(echo "${t#resources/Media/}" | tr '/' '_')"
    # Twice the preview box's height, so the window only ever scales it down.
    pdftoppm -png -f 1 -l 1 -singlefile -scale-to-x -1 -scale-to-y 434 "$work/pdf/${name%.xlsx}.pdf" "${t%.xlsx}"
done
mapfile -d '' folders < <(find resources/Media -mindepth 1 -type d -print0 | sort -z)
for f in "${folders[@]}"; do
    mapfile -d '' pages < <(find "$f" -maxdepth 1 -name '*.png' -print0 | sort -z)
    [ ${#pages[@]} -gt 0 ] || continue
    "$build/tools/mediagen/mirume_folderpreview" "$f.png" 434 "${pages[@]}"
done
