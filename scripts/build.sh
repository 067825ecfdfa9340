#!/usr/bin/env bash
# Configures and builds Quorlin in build/ (or $QUORLIN_BUILD): everything, or only the
# targets named; with QUORLIN_BENCH=ON, the benchmark too (it stays on in that build folder).
# Usage: scripts/build.sh [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORLIN_BUILD:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${QUORLIN_BENCH:+-DQUORLIN_BENCH="$QUORLIN_BENCH"} >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
