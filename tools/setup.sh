#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
# Runs as root, or through sudo for another user.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git binutils python3
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev libqt6svg6
    libgl1-mesa-dev libgl1-mesa-dri libglx-mesa0
    zlib1g-dev libjpeg62-turbo-dev libzip-dev libpugixml-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils fonts-noto-cjk libfontconfig-dev
    desktop-file-utils appstream libxml2-utils qt6-translations-l10n dpkg-dev lintian
    python3-openpyxl libreoffice-calc-nogui poppler-utils fonts-crosextra-carlito qpdf
    libxlsxwriter-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev libmecab-dev mecab-ipadic-utf8
    postgresql cups cups-client printer-driver-cups-pdf
)

missing=()
for p in "${PACKAGES[@]}"; do
    # Exact status, so a half-removed package ("deinstall ok installed") counts as missing
    # and an installed machine never reaches apt.
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
