#!/usr/bin/env bash
# Formatting: a clang-format dry run with the repository's .clang-format over
# every tracked C++ file; any file that would change fails the step.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as formatted"
