#!/usr/bin/env bash
# Checks the layout of every C++ file of the repository against its
# .clang-format; fails naming the files that differ.
#
#   scripts/formato.sh              check (what CI runs)
#   scripts/formato.sh --correggi   rewrite the files that differ
#
# The whole tree is formatted, so checking every file costs a few seconds
# and holds changed files to it, however they arrived.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t file < <(git ls-files '*.cpp' '*.h' '*.inl')
if [ "${1:-}" = "--correggi" ]; then
  printf '%s\n' "${file[@]}" | xargs -P "$(nproc)" -n 20 clang-format -i
  exit 0
fi
# One clang-format per processor over many files; it names each file that differs.
mapfile -t diversi < <(printf '%s\n' "${file[@]}" |
  xargs -P "$(nproc)" -n 40 clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#diversi[@]} -gt 0 ]; then
  echo "formato: ${#diversi[@]} file non formattati (scripts/formato.sh --correggi):"
  printf '  %s\n' "${diversi[@]}"
  exit 1
fi
echo "formato: ${#file[@]} file in ordine"
