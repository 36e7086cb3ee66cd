#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy over our own sources (src/: the
# engine and the windows), one file per core, from the compile commands of the
# build folder; any warning fails the step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELTRANE_BUILD_DIR:-$ROOT/build}"
[ -f "$BUILD/compile_commands.json" ] || "$ROOT/scripts/build.sh"
run-clang-tidy -p "$BUILD" -j "$(nproc)" -quiet "^$ROOT/src/"
