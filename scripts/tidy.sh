#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy; fails on any finding.
#
#   scripts/tidy.sh [file ...]      the files named
#   scripts/tidy.sh --cambiati      the files changed against main, committed or not
#   scripts/tidy.sh --core          every file of the core and the command line
#
# The compile commands come from build-test when it has been built (every
# file), otherwise from build-tidy, configured here without the screens (the
# core only). They are read without the precompiled Qt headers, which are
# GCC's own: every file includes what it uses; and without GCC's
# -Wconversion, which clang reads as a wider set (signedness too).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SORBATEL_TIDY_BUILD:-build-test}"
if [ ! -f "$build/compile_commands.json" ]; then
  build=build-tidy
  cmake -S . -B build-tidy -DSORBATEL_BUILD_GUI=OFF -DSORBATEL_BUILD_TESTS=OFF >/dev/null
fi
comandi="$build/tidy"
mkdir -p "$comandi"
sed -E 's# -include [^ ]*cmake_pch\.hxx##g; s# -Winvalid-pch##g; s# -Wconversion##g' "$build/compile_commands.json" >"$comandi/compile_commands.json"

case "${1:-}" in
  --cambiati)
    base="$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null || git rev-parse HEAD)"
    mapfile -t file < <({ git diff --name-only "$base" -- 'src/*.cpp' 'tests/*.cpp'
                          git ls-files --others --exclude-standard -- 'src/*.cpp' 'tests/*.cpp'; } |
                         sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
    ;;
  --core) mapfile -t file < <(git ls-files 'src/core/*.cpp' 'src/cli/*.cpp') ;;
  *) file=("$@") ;;
esac
if [ ${#file[@]} -eq 0 ]; then
  echo "tidy: no file to check"
  exit 0
fi

# One clang-tidy per processor; any finding fails the run.
printf '%s\n' "${file[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy -p "$comandi" --quiet
echo "tidy: ${#file[@]} files clean"
