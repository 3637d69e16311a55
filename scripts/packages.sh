#!/usr/bin/env bash
# Builds the Debian packages trelvan and trelvan-appserver into build/packages.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
bash "$top/scripts/build.sh"
cd "$build"
cpack -G DEB --config CPackConfig.cmake
ls -1 "$build"/packages/*.deb
