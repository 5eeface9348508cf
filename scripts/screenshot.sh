#!/usr/bin/env bash
# Renders the main window with the sample report and its filters to docs/screenshot.png.
#   scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
BUILD_DIR=${1:-build}
cd "$(dirname "$0")/.."
cmake --build "$BUILD_DIR" --target tabulor-screenshot sample_database >/dev/null
mkdir -p docs
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
mkdir -p "$HOME_DIR/data" "$HOME_DIR/config" "$HOME_DIR/runtime"
chmod 700 "$HOME_DIR/runtime"
export XDG_DATA_HOME="$HOME_DIR/data" XDG_CONFIG_HOME="$HOME_DIR/config" XDG_RUNTIME_DIR="$HOME_DIR/runtime"
# Rendered offscreen: the same pictures with or without a display, and nothing shown on one.
# One run of the tool per picture: docs/<name>.png [mode] (see tabulor/ui/tools/screenshot.cpp).
shot() {
    QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/tabulor-screenshot" examples/reports/sales.tqf \
        "docs/$1.png" 1400 900 ${2:-} 2> >(grep -v propagateSizeHints >&2)
    echo "wrote docs/$1.png"
}
shot screenshot
shot screenshot-gridtools gridtools
shot recordviewer viewer
shot information about
shot properties-1 properties1
shot properties-3 properties3
shot screenshot-search search
shot lookup lookup
shot graph graph
shot graph-3d graph3d

# The first printed page of the sample report, as tabulor-cli print draws it.
cmake --build "$BUILD_DIR" --target tabulor-cli >/dev/null
PRINT_PDF="$HOME_DIR/print.pdf"
CLI="$(cd "$BUILD_DIR" && pwd)/bin/tabulor-cli"
(cd examples/reports && "$CLI" print sales.tqf --pdf "$PRINT_PDF" --landscape)
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$PRINT_PDF" docs/print-page
echo "wrote docs/print-page.png"

