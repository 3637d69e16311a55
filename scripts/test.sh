#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, integration, gui).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-$top/build}"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
