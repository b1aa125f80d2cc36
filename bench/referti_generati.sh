#!/bin/sh
# The whole set of generated reports read against their truth: makes the set
# once (300 reports, a fixed seed: 210 text pages, 60 scans, 30 photos) in the
# build folder, then prints the tables of bench/RESULTS.md; what was missed or
# invented goes to differenze.txt beside the set.
# Usage: bench/referti_generati.sh [build folder]
set -eu
sorgenti="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$sorgenti/build-test}"
cartella="$build/referti_generati"
if [ ! -f "$cartella/fatto" ]; then
  bash "$sorgenti/scripts/dipendenze.sh" --produttori
  rm -rf "$cartella"
  "$sorgenti/tests/generati/genera.py" "$cartella" --seme 24 --numero 300 --quote 7,2,1 >/dev/null
  touch "$cartella/fatto"
fi
"$build/bench/bench_referti_generati" "$cartella" 2>"$cartella/differenze.txt"
