#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh"
ctest --test-dir "${QUORLIN_BUILD:-$top/build}" --output-on-failure -j"$(nproc)"
