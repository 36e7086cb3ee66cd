#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (no recovery) and libFuzzer coverage into build-sanitize/, runs the whole test
# suite there. The fuzz targets of the same build run in scripts/ci-fuzz.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELTRANE_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Warnings are the plain build's business (-Werror there); clang's notes on
# the AVX lanes would only stop this one.
# The window and engine test programs run as one test each, all their cases
# in one process: a start under the sanitizers (the window tests' with Qt's)
# costs more than most cases, and took half the step's suite time.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_SANITIZE=ON -DVELTRANE_FUZZ=ON -DVELTRANE_WERROR=OFF \
  -DVELTRANE_WHOLE_TEST_PROGRAMS=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

# The full unwinder on every allocation: libfontconfig keeps no frame pointers,
# and the one suppression must see its function names.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$BUILD"
# The 2,000 random designs of the property test run in the plain suite; under
# the full unwinder they alone would take longer than everything else here.
# So do the batch write failures (some 50 starts of the program, 70 s on two
# cores here); the window's write-failure tests take the same failing writes
# through the sanitizers in one process.
GTEST_FILTER="-*RandomDesigns*" \
  ctest --output-on-failure --parallel "$(nproc)" -E "BatchOutputFailure|integration_write_failures" "$@"
