#!/usr/bin/env bash
# Runs a command as an unprivileged user when started as root (a read-only
# folder does not stop root), else as it is. Exit 77 (skipped) when that user
# cannot reach the command. Usage: as_user.sh COMMAND [ARGS...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec "$@"; fi
NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
TARGET="$(command -v "$1" || true)"
if ! command -v setpriv >/dev/null 2>&1 || [ -z "$TARGET" ] || ! "${NOBODY[@]}" test -x "$TARGET"; then
  echo "as_user.sh: user 65534 cannot run $1; skipped" >&2
  exit 77
fi
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
chown 65534:65534 "$HOME_DIR"
"${NOBODY[@]}" env -u XDG_RUNTIME_DIR HOME="$HOME_DIR" "$@"
