#!/usr/bin/env bash
# Opens the sample report: in the window when a display is available, else headless.
set -euo pipefail
BUILD_DIR=${1:-build}
cd "$(dirname "$0")/.."
REPORT=examples/reports/sales.tqf
if [ -x "$BUILD_DIR/bin/tabulor" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec "$BUILD_DIR/bin/tabulor" "$REPORT"
fi
if "$BUILD_DIR/bin/tabulor-cli" help 2>/dev/null | grep -q '^  run '; then
    exec "$BUILD_DIR/bin/tabulor-cli" run "$REPORT"
fi
exec "$BUILD_DIR/bin/tabulor-cli" info "$REPORT"
