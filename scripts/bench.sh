#!/usr/bin/env bash
# Installs what is needed, builds (RelWithDebInfo), and runs the benchmark: for each figure
# our median, the floor's median in the same run, their ratio and whether the target holds.
# Usage: scripts/bench.sh [--runs N]   (default 11 runs of each; exit code 1 when a target is missed)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORLIN_BUILD:-$top/build}
"$top/scripts/install-deps.sh" run
QUORLIN_BENCH=ON "$top/scripts/build.sh" >/dev/null
echo "$(date +%F), $(nproc) cores, $(uname -m)"
exec "$build/bench/quorlin_bench" "$@"
