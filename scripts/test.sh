#!/usr/bin/env bash
# Builds Sorbatel and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz target runs
# briefly, so none of them rots (scripts/fuzz.sh alone is the long run). The
# benchmarks are built in the normal build, not run, for the same reason.
#
# The integration tests (ctest label "integrazione": LibreOffice opening an
# export, Tesseract reading whole scans, the built guide, an installation)
# run in the normal build only: their time goes to the outside programs,
# which the sanitizers do not look into. Every other test runs in both.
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

fase "normal build" cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORBATEL_BUILD_BENCH=ON
fase "normal build: compile" cmake --build build-test -j"$jobs"
fase "normal build: tests" ctest --test-dir build-test --output-on-failure -j"$jobs"
fase "clang-tidy, files changed against main" bash scripts/tidy.sh --cambiati

fase "sanitizer build" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSORBATEL_SANITIZE=ON
fase "sanitizer build: compile" cmake --build build-asan -j"$jobs"
# LeakSanitizer checks the core and command-line tests; the screen tests run
# without it, since the GUI libraries keep allocations alive until exit.
fase "sanitizer build: core and command-line tests" \
  env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE integrazione -E '^gui_'
fase "sanitizer build: screen tests" \
  env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE integrazione -R '^gui_'

fase "fuzz targets" bash scripts/fuzz.sh 5
