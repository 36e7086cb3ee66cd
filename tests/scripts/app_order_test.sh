#!/usr/bin/env bash
# The window families under src/app depend one way: in the order given (the
# build's APP_AREAS), each includes only itself and the families before it,
# besides the engine and the platform layer. A file of a family that includes
# a family after it, or a folder of src/app that no family names (the build
# would leave its files out), fails the check; so does the platform layer when
# it includes any of them.
# Usage: app_order_test.sh SRC_DIR FAMILY...   (the families lowest first)
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SRC_DIR FAMILY..." >&2
  exit 2
fi
SRC="$1"
shift
FAMILIES=("$@")

declare -A RANK
for i in "${!FAMILIES[@]}"; do RANK[${FAMILIES[$i]}]=$i; done

failures=0
files=0

# Every include of "app/FAMILY/..." in one file, checked against the rank of
# the includer (-1: the platform layer, below every family).
check_file() {
  local file="$1" own="$2" rank="$3" line=0 text target used where
  files=$((files + 1))
  while IFS= read -r text; do
    line=$((line + 1))
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"app/([^\"]+)\" ]] || continue
    target="app/${BASH_REMATCH[1]}"
    used="${BASH_REMATCH[1]%%/*}"
    where="${file#"$SRC"/}:$line"
    if [[ $target == *..* || -z ${RANK[$used]+set} ]]; then
      echo "FAIL: $where: $own includes $target, which is no window family" >&2
      failures=$((failures + 1))
    elif ((rank < 0)); then
      echo "FAIL: $where: $own includes $target, but the platform layer stands below" \
        "every window family" >&2
      failures=$((failures + 1))
    elif ((RANK[$used] > rank)); then
      echo "FAIL: $where: $own includes $target, but $used comes after $own" \
        "(order: ${FAMILIES[*]})" >&2
      failures=$((failures + 1))
    fi
  done <"$file"
}

for family in "${FAMILIES[@]}"; do
  if [ ! -d "$SRC/app/$family" ]; then
    echo "FAIL: no folder $SRC/app/$family for the window family $family" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r -d '' file; do
    check_file "$file" "$family" "${RANK[$family]}"
  done < <(find "$SRC/app/$family" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

while IFS= read -r -d '' dir; do
  name="${dir#"$SRC"/app/}"
  if [[ $name == */* || -z ${RANK[$name]+set} ]]; then
    echo "FAIL: $SRC/app/$name is no window family (order: ${FAMILIES[*]})" >&2
    failures=$((failures + 1))
  fi
done < <(find "$SRC/app" -mindepth 1 -type d -print0)

if [ -d "$SRC/platform" ]; then
  while IFS= read -r -d '' file; do
    check_file "$file" platform -1
  done < <(find "$SRC/platform" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
fi

if ((files == 0)); then
  echo "FAIL: no source files under $SRC/app for the families ${FAMILIES[*]}" >&2
  exit 1
fi
if ((failures > 0)); then
  echo "the order of the window families is broken in $failures place(s)" >&2
  exit 1
fi
echo "window families ${FAMILIES[*]}: $files files, every include runs down"
