#!/usr/bin/env bash
# A packager's build: Release (-O3) with the system's GCC, as a plain
# `cmake -DCMAKE_BUILD_TYPE=Release` makes it, here with warnings as errors so
# that a false report at -O3 shows up; the engine and its tests only (the
# windows build in scripts/test.sh), the tests run on it, and the integration
# tests compiled. First, the whole tree configured without the tests as a
# package build does, with GoogleTest and Google Benchmark out of reach.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELTRANE_RELEASE_BUILD_DIR:-$ROOT/build-release}"
rm -rf "$BUILD/without-tests"
cmake --no-warn-unused-cli -S "$ROOT" -B "$BUILD/without-tests" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD/engine" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANE_ENGINE_ONLY=ON \
  -DVELTRANE_WERROR=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD/engine" --parallel "$(nproc)"
cd "$BUILD/engine"
ctest --output-on-failure --parallel "$(nproc)" "$@"
