#!/usr/bin/env bash
# The ngspice cross-checks on a machine without ngspice (a PATH without it):
# skipped outside CI, failed in CI, so that CI cannot pass without its
# referee. Usage: ngspice_missing_test.sh INTEGRATION_TESTS
set -uo pipefail
TESTS="$1"
FILTER='SpiceExport.*:Designs/NgspiceCascade*:Designs/SpiceExport*:Designs/DemandsNgspice*'
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# CI's value (unset, or as CI services set it), and what the checks must do.
for row in "unset skip" "false skip" "0 skip" "true fail" "1 fail"; do
  read -r ci expect <<<"$row"
  ci_env=(-u CI)
  [ "$ci" = unset ] || ci_env=(CI="$ci")
  env "${ci_env[@]}" PATH="$WORK/empty" "$TESTS" --gtest_filter="$FILTER" >"$WORK/out" 2>&1
  status=$?
  if [ "$expect" = skip ]; then
    [ "$status" = 0 ] && grep -q "^\[  SKIPPED \]" "$WORK/out" && ! grep -q "FAILED" "$WORK/out" ||
      fail "CI $ci: exit $status, the cross-checks not skipped: $(tail -5 "$WORK/out")"
  else
    [ "$status" != 0 ] && grep -q "ngspice is not installed, and CI must run this check" "$WORK/out" &&
      ! grep -q "^\[  SKIPPED \]" "$WORK/out" ||
      fail "CI $ci: exit $status, the cross-checks did not fail: $(tail -5 "$WORK/out")"
  fi
done

[ "$failures" = 0 ] && echo "ngspice missing: skipped outside CI, failed in CI"
exit $((failures > 0))
