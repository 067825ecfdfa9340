#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# The house format (.clang-format) over all of our C++.
(cd "$top" && find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror)
"$top/scripts/build.sh"
ctest --test-dir "${QUORLIN_BUILD:-$top/build}" --output-on-failure -j"$(nproc)"
# The tests once more under the thread checker, in a build of its own. Left out: the end-to-end
# tests, which drive the same code through the real program, and the Windows compile check.
tsan_build="${QUORLIN_BUILD:-$top/build}-tsan"
cmake -S "$top" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_SANITIZE=thread >/dev/null
cmake --build "$tsan_build" -j"$(nproc)"
TSAN_OPTIONS="suppressions=$top/scripts/tsan-suppressions.txt die_after_fork=0" \
    ctest --test-dir "$tsan_build" --output-on-failure -j"$(nproc)" -E '^(e2e_|windows_sources_compile$)'
