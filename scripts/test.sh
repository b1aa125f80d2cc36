#!/usr/bin/env bash
# Builds Sorbatel and runs every test, each once:
# - the normal build (the program's compiler, warnings as errors) makes the
#   program, its helpers, the benchmarks (built, not run, so they cannot rot)
#   and the integration tests (ctest label "integrazione": LibreOffice opening
#   an export, Tesseract reading whole scans, the built guide, an
#   installation), and runs those: their time goes to outside programs, which
#   the sanitizers do not look into;
# - the AddressSanitizer and UndefinedBehaviorSanitizer build runs every other
#   test (its compile commands serve clang-tidy too);
# - each fuzz target runs briefly, so none of them rots (scripts/fuzz.sh alone
#   is the long run).
# Each phase prints the time it took.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
# Ninja, when there is one, for build directories made from now on.
command -v ninja >/dev/null && export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

inizio=$SECONDS
fase() {
  local nome="$1" t=$SECONDS
  shift
  echo "== $nome"
  "$@"
  printf '== %s: %d s (%d s in all)\n' "$nome" $((SECONDS - t)) $((SECONDS - inizio))
}

fase "dependencies" bash scripts/dipendenze.sh

fase "normal build" cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORBATEL_BUILD_BENCH=ON \
  -DSORBATEL_SOLO_INTEGRAZIONE=ON
fase "normal build: compile" cmake --build build-ci -j"$jobs"
fase "normal build: integration tests" ctest --test-dir build-ci --output-on-failure -j"$jobs"

# Line tables only: the reports name file and line, and the build spends far
# less on debug information it never shows (unoptimised: GCC's optimiser with
# the sanitizers raises warnings about code it instrumented itself).
fase "sanitizer build" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DSORBATEL_SANITIZE=ON
fase "sanitizer build: compile" cmake --build build-asan -j"$jobs"
fase "clang-tidy, files changed against main" env SORBATEL_TIDY_BUILD=build-asan bash scripts/tidy.sh --cambiati
# LeakSanitizer checks the core and command-line tests; the screen tests run
# without it, since the GUI libraries keep allocations alive until exit.
fase "sanitizer build: core and command-line tests" \
  env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE integrazione -E '^gui_'
fase "sanitizer build: screen tests" \
  env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE integrazione -R '^gui_'

fase "fuzz targets" bash scripts/fuzz.sh 5
