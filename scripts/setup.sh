#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrane need,
# and makes sure a comma-decimal locale (de_DE.UTF-8) exists for the suite's
# second run. Only what is missing is installed, so a rerun costs a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation ngspice xvfb xauth
  desktop-file-utils librsvg2-bin appstream groff-base man-db
  python3 python3-mpmath python3-numpy
  locales clang clang-tidy clang-format libclang-rt-14-dev
  g++-aarch64-linux-gnu qemu-user
)
COMMA_LOCALE=de_DE.UTF-8

# As root commands run directly; otherwise through sudo, keeping the
# non-interactive front end across it.
SUDO=()
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing: $*" >&2
      echo "Run this script as root, or install sudo, or install them with apt-get as root." >&2
      exit 1
    fi
    SUDO=(sudo DEBIAN_FRONTEND=noninteractive)
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  need_root "${missing[*]}"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a spells the charset "utf8". Its list is read whole first: under
# pipefail, grep -q leaving at the first match can make locale die of SIGPIPE
# and the test fail.
if ! grep -qix 'de_DE\.utf-\?8' <<<"$(locale -a 2>/dev/null)"; then
  need_root "the locale $COMMA_LOCALE"
  echo "Generating the locale $COMMA_LOCALE"
  if grep -q "^# *$COMMA_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    "${SUDO[@]}" sed -i "s/^# *\($COMMA_LOCALE UTF-8\)/\1/" /etc/locale.gen
  elif ! grep -q "^$COMMA_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$COMMA_LOCALE UTF-8" | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen
fi
