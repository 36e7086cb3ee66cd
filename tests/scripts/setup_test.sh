#!/usr/bin/env bash
# scripts/setup.sh with stand-ins for dpkg-query, apt-get, sudo, id and locale: it asks
# apt-get to install exactly the missing packages, directly as root, through
# sudo for a normal user, and says what to do when neither is possible.
# Nothing is installed. Usage: setup_test.sh PATH/TO/setup.sh
set -uo pipefail
SETUP="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A bin folder with only what the script needs, so that a real sudo or
# apt-get on the machine is never reached.
make_bin() {
  local bin="$1" with_sudo="$2"
  mkdir -p "$bin"
  for tool in grep env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
# dpkg-query -W -f='${Status}' NAME: installed unless NAME is in $STUB_MISSING.
name="${!#}"
for m in $STUB_MISSING; do [ "$m" = "$name" ] && exit 1; done
printf 'install ok installed'
STUB
  cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}]" >>"$STUB_LOG"
STUB
  # The comma-decimal locale is there: the test never edits /etc/locale.gen.
  cat >"$bin/locale" <<'STUB'
#!/bin/bash
# A long list after the match, as on a machine with every locale: a reader
# that stops at the match must not fail the script.
[ "$1" = "-a" ] && printf 'C\nde_DE.utf8\n' && for i in {1..3000}; do echo "xx_XX$i.utf8"; done
STUB
  cat >"$bin/id" <<'STUB'
#!/bin/bash
[ "$1" = "-u" ] && echo "$STUB_UID"
STUB
  if [ "$with_sudo" = yes ]; then
    cat >"$bin/sudo" <<'STUB'
#!/bin/bash
# sudo resets the environment: only assignments given on its command line pass.
echo "sudo $*" >>"$STUB_LOG"
exec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"
STUB
  fi
  chmod +x "$bin"/*
}
make_bin "$WORK/bin-sudo" yes
make_bin "$WORK/bin-nosudo" no

# run NAME UID SUDO MISSING: runs the script, leaves its status, output and log.
run() {
  local name="$1"
  export STUB_UID="$2" STUB_MISSING="$4" STUB_LOG="$WORK/$name.log"
  : >"$STUB_LOG"
  env -i PATH="$WORK/bin-$3" STUB_UID="$STUB_UID" STUB_MISSING="$STUB_MISSING" \
    STUB_LOG="$STUB_LOG" /bin/bash "$SETUP" >"$WORK/$name.out" 2>&1
  echo $? >"$WORK/$name.status"
}

expect_install() {
  local name="$1" prefix="$2"
  [ "$(cat "$WORK/$name.status")" = 0 ] || fail "$name: exit $(cat "$WORK/$name.status"): $(cat "$WORK/$name.out")"
  local log
  log="$(cat "$WORK/$name.log")"
  grep -q "^${prefix}apt-get -o DPkg::Lock::Timeout=300 update" <<<"$log" || fail "$name: no update: $log"
  grep -q "^${prefix}apt-get .*install -y -qq --no-install-recommends ngspice xvfb \[DEBIAN_FRONTEND=noninteractive\]$" <<<"$log" ||
    fail "$name: not asked to install ngspice xvfb non-interactively: $log"
}

run root 0 sudo "ngspice xvfb"
expect_install root ""
grep -q "^sudo" "$WORK/root.log" && fail "root: went through sudo: $(cat "$WORK/root.log")"

run root-without-sudo 0 nosudo "ngspice xvfb"
expect_install root-without-sudo ""

run user 1000 sudo "ngspice xvfb"
expect_install user ""
grep -q "^sudo DEBIAN_FRONTEND=noninteractive apt-get .* install " "$WORK/user.log" ||
  fail "user: install not through sudo: $(cat "$WORK/user.log")"

run user-without-sudo 1000 nosudo "ngspice xvfb"
[ "$(cat "$WORK/user-without-sudo.status")" != 0 ] || fail "user without sudo: exit 0"
[ -s "$WORK/user-without-sudo.log" ] && fail "user without sudo: apt-get ran: $(cat "$WORK/user-without-sudo.log")"
grep -q "Missing: ngspice xvfb" "$WORK/user-without-sudo.out" &&
  grep -q "as root" "$WORK/user-without-sudo.out" ||
  fail "user without sudo: no word on what to do: $(cat "$WORK/user-without-sudo.out")"

run nothing-missing 1000 sudo ""
[ "$(cat "$WORK/nothing-missing.status")" = 0 ] || fail "nothing missing: exit $(cat "$WORK/nothing-missing.status")"
[ -s "$WORK/nothing-missing.log" ] && fail "nothing missing: apt-get ran: $(cat "$WORK/nothing-missing.log")"

[ "$failures" = 0 ] && echo "setup.sh: all cases pass"
exit $((failures > 0))
