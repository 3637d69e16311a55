#!/usr/bin/env bash
# Cross-compiles the code that needs no Qt (the Windows platform layer, trelvan-machine.exe
# and the plain C++ rules) with Debian's mingw-w64, warnings as errors. OUT overrides the
# build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${OUT:-$top/build-mingw}
if [[ ! -f "$out/build.ninja" ]]; then
    cmake -S "$top" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DTRELVAN_WITHOUT_QT=ON
fi
cmake --build "$out" --parallel "$(nproc)"
file "$out/src/windows/trelvan-machine.exe" | grep -q "PE32+ executable"
echo "mingw-w64: built $out/src/windows/trelvan-machine.exe"
