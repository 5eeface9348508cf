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
SHOT=("$BUILD_DIR/bin/tabulor-screenshot" examples/reports/sales.tqf docs/screenshot.png 1400 900
      docs/screenshot-gridtools.png docs/screenshot-search.png)
# Rendered offscreen: the same picture with or without a display, and nothing shown on one.
QT_QPA_PLATFORM=offscreen "${SHOT[@]}" 2> >(grep -v propagateSizeHints >&2)
echo "wrote docs/screenshot.png"
echo "wrote docs/screenshot-gridtools.png (grid menu, sub-totals)"
echo "wrote docs/screenshot-search.png (search panel with matches)"
