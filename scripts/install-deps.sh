#!/usr/bin/env bash
# Installs the Debian 12 packages Tabulor builds, runs and tests with.
# Idempotent: packages already present are left as they are (--no-upgrade),
# so a second run on a ready machine returns in about a second.
#   scripts/install-deps.sh          what building, running and testing need
#   scripts/install-deps.sh fuzz     that plus clang with libFuzzer (make fuzz only)
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config ccache make git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-declarative-dev
    qt6-charts-dev qt6-datavisualization-dev qt6-pdf-dev
    libqt6sql6-sqlite
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql libsqlite3-dev libxlsxwriter-dev
    libpq-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core
    dbus-daemon dbus-x11 libglib2.0-bin poppler-utils sqlite3 postgresql-15 xdg-utils
    python3-pandas python3-pyodbc time
    python3-openpyxl libxml2-utils
    locales
    qt6-image-formats-plugins libasound2-dev python3
    qt6-svg-dev
)
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
