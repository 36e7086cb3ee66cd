#!/usr/bin/env bash
# `cmake --install` into a temporary prefix (with a blank in its name), then
# the program run from there: the layout, the launcher, the RunTime Files
# found, the desktop entry and MIME type valid and registered, the man page
# and the AppStream description of this version, and the settings read from
# the configuration folder once the program folder is read-only.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
BUILD="$1"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
PREFIX="$WORK/pre fix"
PROGRAM="$PREFIX/lib/veltrane"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# --- layout ---
[ -x "$PROGRAM/veltrane" ] || fail "no program in $PROGRAM"
[ -L "$PREFIX/bin/veltrane" ] && [ "$(readlink "$PREFIX/bin/veltrane")" = ../lib/veltrane/veltrane ] ||
  fail "bin/veltrane is not a relative link to the program"
for f in "Help Files/Program Help.rtf" "Help Files/NOTCH Help.rtf" VCVS_LPF.bmp NOTCH.bmp; do
  [ -f "$PROGRAM/RunTime Files/$f" ] || fail "missing RunTime Files/$f"
done
[ "$(ls "$PREFIX/share/veltrane/examples"/*.kv_opamp | wc -l)" = 6 ] || fail "not six examples installed"
[ -f "$PREFIX/share/icons/hicolor/scalable/apps/veltrane.svg" ] || fail "no SVG icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/veltrane.png"
  # The PNG header's width and height, big-endian at bytes 16..23.
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null)
  [ "$(( (w3 << 8) + w4 ))x$(( (h3 << 8) + h4 ))" = "${size}x${size}" ] && [ "$w1$w2$h1$h2" = 0000 ] ||
    fail "icon $png is not ${size}x${size}"
done

# --- desktop entry and MIME type ---
DESKTOP="$PREFIX/share/applications/veltrane.desktop"
MIME="$PREFIX/share/mime/packages/veltrane.xml"
grep -qx "Exec=\"$PREFIX/bin/veltrane\" %f" "$DESKTOP" || fail "Exec does not name the launcher: $(grep Exec "$DESKTOP")"
grep -qx "MimeType=application/x-veltrane-design;" "$DESKTOP" || fail "no MimeType in the entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: entry not validated"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$MIME" || fail "xmllint: $MIME"
else
  echo "xmllint not installed: MIME file not checked"
fi
if command -v update-mime-database >/dev/null; then
  grep -qx "[0-9]*:application/x-veltrane-design:\*\.kv_opamp" "$PREFIX/share/mime/globs2" ||
    fail "*.kv_opamp not registered in share/mime"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q "^application/x-veltrane-design=veltrane.desktop" "$PREFIX/share/applications/mimeinfo.cache" ||
    fail "design files not associated with the entry"
fi

# --- man page and AppStream description, of the version the build was given ---
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD/CMakeCache.txt")"
[ -n "$VERSION" ] || fail "no project version in $BUILD/CMakeCache.txt"
MANPAGE="$PREFIX/share/man/man1/veltrane.1"
METAINFO="$PREFIX/share/metainfo/com.corvella.veltrane.metainfo.xml"
grep -q "^\.TH VELTRANE 1 .*\"Veltrane $VERSION\"" "$MANPAGE" || fail "no man page of version $VERSION"
[ "$(man -M "$PREFIX/share/man" -w veltrane 2>/dev/null)" = "$MANPAGE" ] ||
  fail "man does not find the page under the prefix"
grep -q "<release version=\"$VERSION\" date=\"[0-9-]*\"/>" "$METAINFO" ||
  fail "no AppStream description of version $VERSION"
grep -q "<launchable type=\"desktop-id\">veltrane.desktop</launchable>" "$METAINFO" ||
  fail "the AppStream description does not name the desktop entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$METAINFO" >"$WORK/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$WORK/appstream.log")"
else
  echo "appstreamcli not installed: AppStream description not validated"
fi

# --- the program from there ---
HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR/Documents" "$HOMEDIR/run"
chmod 700 "$HOMEDIR/run"
run() {  # run [as_user] ARGS...: the installed launcher in batch mode
  local wrap=()
  if [ "$1" = as_user ]; then
    wrap=(bash "$HERE/as_user.sh")
    shift
  fi
  (cd "$WORK" && "${wrap[@]}" env HOME="$HOMEDIR" XDG_CONFIG_HOME="$HOMEDIR/.config" \
    XDG_RUNTIME_DIR="$HOMEDIR/run" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    "$PREFIX/bin/veltrane" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null)
}
[ "$("$PREFIX/bin/veltrane" --version)" = "Corvella Veltrane  Version $VERSION" ] ||
  fail "--version through the launcher"
run --batch "$PREFIX/share/veltrane/examples/notch-60hz.kv_opamp" --values - ||
  fail "batch run from the prefix: exit $?: $(cat "$WORK/err")"
grep -qF "R1 = 6.70 k" "$WORK/out" || fail "batch run from the prefix: no listing: $(cat "$WORK/out")"

# A short file beside the program and a full one with an unknown line in
# the configuration folder: the message says which file was read.
printf '1 , 2.2 , Version\r\n' >"$PROGRAM/Settings.txt"
mkdir -p "$HOMEDIR/.config/Veltrane"
printf '1 , 2.2 , Version\r\nabc , 1 , Something\r\n12 , 20 , Threshold\r\n30 , 0 , Read Out\r\n10 , x , Holder\r\n' \
  >"$HOMEDIR/.config/Veltrane/Settings.txt"
run --batch --values /dev/null || fail "writable program folder: exit $?: $(cat "$WORK/err")"
grep -q "Incomplete ini File" "$WORK/err" && ! grep -q "invalid identifier" "$WORK/err" ||
  fail "writable program folder: settings not read beside the program: $(cat "$WORK/err")"

chmod -R a-w "$PROGRAM"
chown -R 65534:65534 "$HOMEDIR" 2>/dev/null
run as_user --batch --values /dev/null
status=$?
if [ "$status" = 77 ]; then
  echo "read-only program folder: skipped (no unprivileged user)"
else
  [ "$status" = 0 ] || fail "read-only program folder: exit $status: $(cat "$WORK/err")"
  grep -q "invalid identifier" "$WORK/err" && ! grep -q "Incomplete ini File" "$WORK/err" ||
    fail "read-only program folder: settings not read from the configuration folder: $(cat "$WORK/err")"
fi

[ "$failures" = 0 ] && echo "install: all checks pass"
exit $((failures > 0))
