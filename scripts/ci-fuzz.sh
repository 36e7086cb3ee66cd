#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (scripts/ci-sanitize.sh) for
# VELTRANE_FUZZ_SECONDS (60) each, as many at once as there are cores, from
# the seed corpora that the seed test writes. A crash, a sanitizer report, a leak or an input slower than
# VELTRANE_FUZZ_TIMEOUT (10 s) fails the run and leaves the input in
# BUILD/fuzz/findings/; each finding becomes a regression test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-sanitize}"
SECONDS_EACH="${VELTRANE_FUZZ_SECONDS:-60}"
TIMEOUT="${VELTRANE_FUZZ_TIMEOUT:-10}"
WORK="$BUILD/fuzz"
rm -rf "$WORK/seeds"
mkdir -p "$WORK/findings" "$WORK/seeds"
export QT_QPA_PLATFORM=offscreen
# The point-wise work of a pass on the fuzzing thread alone: the workers'
# hand-overs, instrumented and on two cores, cost more than they share
# (half the inputs a minute); the suite runs them under the sanitizers.
export VELTRANE_POINT_THREADS=1
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
VELTRANE_FUZZ_SEED_DIR="$WORK/seeds" "$BUILD/bin/engine_fuzzseeds_tests" >/dev/null

# One target: its minute, its log, its status in $WORK/NAME.status.
fuzz() {
  local target="$1" name
  name="$(basename "$target")"
  local corpus="$WORK/corpus/$name"
  mkdir -p "$corpus" "$WORK/home-$name/Documents"
  # Text of any characters sends Qt's font fallback to libfontconfig, whose
  # match patterns Qt never frees: no leak check where text is laid out.
  local leaks=1
  case "$name" in fuzz_rtf | fuzz_number_entry) leaks=0 ;; esac
  local status=0
  HOME="$WORK/home-$name" ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=$leaks" "$target" \
    -detect_leaks="$leaks" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" \
    -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$WORK/findings/$name-" "$corpus" "$WORK/seeds/${name#fuzz_}" \
    >"$WORK/$name.log" 2>&1 || status=1
  echo "$status" >"$WORK/$name.status"
}

# A target keeps to one thread, so the targets run side by side, one a core:
# each still has its whole minute.
targets=("$BUILD"/bin/fuzz_*)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "fuzzing $(basename "$target") for ${SECONDS_EACH}s"
  fuzz "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  if [ "$(cat "$WORK/$name.status")" != 0 ]; then
    echo "fuzz target $name found a fault; see $WORK/$name.log" >&2
    tail -40 "$WORK/$name.log" >&2
    status=1
  fi
  echo "$name: $(grep -E "^stat::number_of_executed_units" "$WORK/$name.log" || echo "no stats")"
done
exit $status
