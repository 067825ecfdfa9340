#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# The house format (.clang-format) over all of our C++.
(cd "$top" && find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror)
"$top/scripts/build.sh"
ctest --test-dir "${QUORLIN_BUILD:-$top/build}" --output-on-failure -j"$(nproc)"
