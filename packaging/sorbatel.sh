#!/bin/sh
# Starts Sorbatel from its program folder, wherever the installation was put.
dir=$(dirname "$(readlink -f "$0")")
exec "$dir/../lib/sorbatel/sorbatel" "$@"
