#!/bin/sh
# Builds in Release and prints the table of bench/RESULTS.md, measured on demo
# archives in a temporary folder that is removed afterwards (the 1 000 000
# record archive takes 2.5 GB; pass --senza-milione to leave it out).
set -eu
SORGENTI=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$SORGENTI/build-bench}
LANCIA=
command -v ccache >/dev/null 2>&1 && LANCIA=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake -S "$SORGENTI" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSORBATEL_BUILD_BENCH=ON $LANCIA >/dev/null
cmake --build "$BUILD" -j"${JOBS:-2}" --target sorbatel-cli bench_tabella >/dev/null
LAVORO=$(mktemp -d "${TMPDIR:-/tmp}/sorbatel-tabella.XXXXXX")
trap 'rm -rf "$LAVORO"' EXIT INT TERM
QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench_tabella" "$BUILD/sorbatel/sorbatel-cli" "$LAVORO" "$@"
