#!/usr/bin/env bash
# The whole suite once more under a decimal-comma locale: files that programs
# read must come out the same, and every test fixes the separator it expects.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LC_ALL=de_DE.UTF-8 exec "$ROOT/scripts/test.sh" "$@"
