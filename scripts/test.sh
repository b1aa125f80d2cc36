#!/usr/bin/env bash
# Builds Sorbatel and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz target runs
# briefly, so none of them rots (scripts/fuzz.sh alone is the long run). The
# benchmarks are built in the normal build, not run, for the same reason.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dipendenze.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORBATEL_BUILD_BENCH=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSORBATEL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
# LeakSanitizer checks the core and command-line tests; the screen tests run
# without it, since the GUI libraries keep allocations alive until exit.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^(gui_|guida_pdf$)'
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -R '^(gui_|guida_pdf$)'

bash scripts/fuzz.sh 5
