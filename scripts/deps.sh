#!/usr/bin/env bash
# Installs the Debian 12 packages the three programs, their build and their tests need.
# With --demo only what the programs and their build need: the demo runs no tests.
set -euo pipefail

# qt6-charts-dev needs the OpenGL module's CMake files, which Debian ships apart (libqt6opengl6-dev).
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-psql libgl-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev
    libxlsxwriter-dev libfreexl-dev fonts-dejavu-core
    postgresql postgresql-client
    libsodium-dev libpq-dev
    xvfb xauth
    libgammu-dev libzip-dev
    oxygen-icon-theme
)
# The tests read PDFs, barcodes and RTF back, make spreadsheet fixtures and talk to a scripted modem.
if [ "${1:-}" != "--demo" ]; then
    packages+=(poppler-utils zbar-tools unrtf python3-openpyxl python3-xlwt socat)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root, or install them first)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
