#!/usr/bin/env bash
# Sets everything up, builds and starts Veltrane. Extra arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
exec "${VELTRANE_BUILD_DIR:-$ROOT/build}/bin/veltrane" "$@"
