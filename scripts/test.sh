#!/usr/bin/env bash
# Builds Sorbatel and runs every test, once, in one build: with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors. It
# makes the program, its helpers, the benchmarks (built, not run, so they
# cannot rot) and every test: the unit tests, the screen tests and the
# integration tests (ctest label "integrazione": LibreOffice opening an
# export, Tesseract reading whole scans, the built guide, an installation).
# Then the layout of every C++ file is checked, clang-tidy reads the core and
# the command line (the readers of outside bytes), and each fuzz target runs briefly, so none of them
# rots (scripts/fuzz.sh alone is the long run).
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

fase "layout of the C++ files" bash scripts/formato.sh

# Clang, unoptimised, line tables only: the reports name file and line, and
# the build spends far less on debug information it never shows. Clang
# compiles the screens in half GCC's time and brings libFuzzer, so the fuzz
# targets are built here too, against the same core (instrumented for them).
fase "sanitizer build" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_COMPILER=clang++ -DSORBATEL_SANITIZE=ON -DSORBATEL_FUZZ=ON -DSORBATEL_BUILD_BENCH=ON
fase "sanitizer build: compile" cmake --build build-asan -j"$jobs"
# clang-tidy reads the core while the tests run, at the lowest priority: it
# takes the processor time the tests leave (waiting on LibreOffice, on the
# reader's process), and its verdict is awaited after them.
tidy_log="$(mktemp)"
nice -n 19 env SORBATEL_TIDY_BUILD=build-asan bash scripts/tidy.sh --core >"$tidy_log" 2>&1 &
tidy_pid=$!
trap 'kill "$tidy_pid" 2>/dev/null || true; rm -f "$tidy_log"' EXIT
attendi_tidy() {
  local esito=0
  wait "$tidy_pid" || esito=$?
  grep -v ' warnings\? generated\.$' "$tidy_log" || true
  return "$esito"
}

# LeakSanitizer checks the core and command-line tests; the screen tests and
# the integration tests append detect_leaks=0 for themselves (tests/CMakeLists.txt),
# since the GUI libraries and Tesseract's keep allocations alive until exit.
fase "tests" \
  env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
fase "clang-tidy of the core and the command line" attendi_tidy

fase "fuzz targets" env SORBATEL_FUZZ_BUILD=build-asan bash scripts/fuzz.sh 5
