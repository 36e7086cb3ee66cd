#!/usr/bin/env bash
# The engine's areas depend one way: each includes only itself and the areas
# before it in the order given (the build's ENGINE_AREAS). A file of an area
# that includes an area after it, or anything that is no engine area (the
# windows, the platform layer, a path with ".."), or a Qt header, fails the
# check; so does a subfolder of an area, whose files neither library builds.
# Usage: engine_order_test.sh SRC_DIR AREA...   (the areas lowest first)
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SRC_DIR AREA..." >&2
  exit 2
fi
SRC="$1"
shift
AREAS=("$@")

declare -A RANK
for i in "${!AREAS[@]}"; do RANK[${AREAS[$i]}]=$i; done

failures=0
files=0
for area in "${AREAS[@]}"; do
  if [ ! -d "$SRC/$area" ]; then
    echo "FAIL: no folder $SRC/$area for the engine area $area" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r -d '' file; do
    files=$((files + 1))
    line=0
    while IFS= read -r text; do
      line=$((line + 1))
      if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[^\>]*)\> ]]; then
        echo "FAIL: ${file#"$SRC"/}:$line: $area includes <${BASH_REMATCH[1]}>, a Qt header" >&2
        failures=$((failures + 1))
        continue
      fi
      [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      target="${BASH_REMATCH[1]}"
      # Beside the file itself: the same area.
      [[ $target != */* ]] && continue
      used="${target%%/*}"
      where="${file#"$SRC"/}:$line"
      if [[ $target == *..* || -z ${RANK[$used]+set} ]]; then
        echo "FAIL: $where: $area includes $target, which is no engine area" >&2
        failures=$((failures + 1))
      elif ((RANK[$used] > RANK[$area])); then
        echo "FAIL: $where: $area includes $target, but $used comes after $area" \
          "(order: ${AREAS[*]})" >&2
        failures=$((failures + 1))
      fi
    done <"$file"
  done < <(find "$SRC/$area" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  while IFS= read -r -d '' dir; do
    echo "FAIL: ${dir#"$SRC"/}: an engine area has no subfolders (the windows live in app/)" >&2
    failures=$((failures + 1))
  done < <(find "$SRC/$area" -mindepth 1 -type d -print0)
done

if ((files == 0)); then
  echo "FAIL: no source files under $SRC for the areas ${AREAS[*]}" >&2
  exit 1
fi
if ((failures > 0)); then
  echo "the engine order is broken in $failures place(s)" >&2
  exit 1
fi
echo "engine order ${AREAS[*]}: $files files, every include runs down"
