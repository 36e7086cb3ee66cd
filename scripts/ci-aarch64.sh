#!/usr/bin/env bash
# The engine and its tests cross-built for 64-bit ARM with GCC, the compiler
# an arm64 Debian user has (no AVX path there: two lanes only), as a
# package's Release build with warnings as errors, and run under qemu-user,
# each test program in one process (a start under qemu costs more than most
# cases). Release without debug information also builds a sixth faster.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELTRANE_AARCH64_BUILD_DIR:-$ROOT/build-aarch64}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" -DVELTRANE_ENGINE_ONLY=ON \
  -DVELTRANE_WERROR=ON -DVELTRANE_WHOLE_TEST_PROGRAMS=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
