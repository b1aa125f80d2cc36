#!/usr/bin/env bash
# Builds Sorbatel and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/dipendenze.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORBATEL_BUILD_TESTS=OFF -DSORBATEL_WERROR=OFF
cmake --build build -j"$(nproc)"
exec build/sorbatel/sorbatel "$@"
