#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, with ASan and UBSan) in
# build-fuzz and runs each for a bounded time on a copy of its seed corpus
# fuzz/corpus/<name>/, so the repository's seeds never grow. Fails when any
# target finds a crash, a leak, a broken check or a hang; the input that did
# it is kept in build-fuzz/trovati/<name>/ (replay: build-fuzz/fuzz/fuzz_<name> <file>).
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# fuzz/<name>.options, when present, holds extra libFuzzer flags for the
# target (one line); fuzz/<name>.dict a dictionary of its words. The targets
# run side by side, one per processor.
set -euo pipefail
cd "$(dirname "$0")/.."
secondi="${1:-60}"
shift || true

# SORBATEL_FUZZ_BUILD names a build folder already configured with
# -DSORBATEL_FUZZ=ON (CI's sanitizer build): its targets are used as they are.
build="${SORBATEL_FUZZ_BUILD:-build-fuzz}"
if [ -z "${SORBATEL_FUZZ_BUILD:-}" ]; then
  lanciatore=()
  command -v ccache >/dev/null && lanciatore=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Optimised a little, with line tables only: quick to build, and stack
  # traces still name the line. Assertions stay on.
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER=clang++ -DSORBATEL_FUZZ=ON -DSORBATEL_BUILD_GUI=OFF -DSORBATEL_BUILD_TESTS=OFF \
    "${lanciatore[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target sorbatel_fuzz

if [ $# -gt 0 ]; then
  bersagli=("$@")
else
  bersagli=()
  for f in fuzz/*.cpp; do bersagli+=("$(basename "$f" .cpp)"); done
fi

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT

# One target on its own copy of the seeds; its line of the summary goes into
# $lavoro/<name>.esito, and the file <name>.guasto marks a finding.
esegui() {
  local nome="$1" eseguibile="$build/fuzz/fuzz_$1" corpus="$lavoro/$1" esecuzioni
  mkdir -p "$corpus" "$build/trovati/$nome"
  [ -d "fuzz/corpus/$nome" ] && cp -r "fuzz/corpus/$nome/." "$corpus/"
  local opzioni=()
  [ -f "fuzz/$nome.options" ] && read -r -a opzioni < "fuzz/$nome.options"
  [ -f "fuzz/$nome.dict" ] && opzioni+=("-dict=fuzz/$nome.dict")
  if "$eseguibile" -max_total_time="$secondi" -timeout=20 -print_final_stats=1 \
       -artifact_prefix="$build/trovati/$nome/" "${opzioni[@]}" "$corpus" >"$lavoro/$nome.log" 2>&1; then
    esecuzioni="$(sed -n 's/^stat::number_of_executed_units: *//p' "$lavoro/$nome.log")"
    printf '%-16s %12s executions  %5s inputs in corpus\n' "$nome" "$esecuzioni" "$(ls "$corpus" | wc -l)" >"$lavoro/$nome.esito"
  else
    touch "$lavoro/$nome.guasto"
    printf '%-16s FOUND A FAULT: see %s/trovati/%s/\n' "$nome" "$build" "$nome" >"$lavoro/$nome.esito"
  fi
}

# Each target uses one processor: as many at once as there are processors.
paralleli="$(nproc)"
for nome in "${bersagli[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$paralleli" ]; do wait -n || true; done
  echo "== fuzz_$nome: ${secondi}s"
  esegui "$nome" &
done
wait
esito=0
for nome in "${bersagli[@]}"; do
  if [ -e "$lavoro/$nome.guasto" ]; then
    esito=1
    echo "== fuzz_$nome"
    tail -n 60 "$lavoro/$nome.log"
  fi
done
for nome in "${bersagli[@]}"; do cat "$lavoro/$nome.esito"; done
exit "$esito"
