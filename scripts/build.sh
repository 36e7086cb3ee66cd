#!/usr/bin/env bash
# Configures and builds Veltrane into build/ (Release with debug info), with
# warnings as errors: this is the developers' and CI's build on Debian 12's
# GCC, which the code keeps warning-free. VELTRANE_WERROR=OFF lets another
# compiler's new warnings through (a plain cmake build has them off).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELTRANE_BUILD_DIR:-$ROOT/build}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTRANE_WERROR="${VELTRANE_WERROR:-ON}" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
