#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then fails when a process a test
# started is still running, or when the tests left anything in their temporary folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# The house format (.clang-format) over all of our C++.
(cd "$top" && find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror)
# The benchmark is built too, so that it keeps compiling.
QUORLIN_BENCH=ON "$top/scripts/build.sh"

# Every process the tests start carries this mark in its environment, and nothing else does.
mark="QUORLIN_TEST_RUN=$$-$(date +%s%N)"
# The tests' temporary folder (TMPDIR) is the run's own, to see what they leave behind.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-test-run-XXXXXX")
trap 'rm -rf --one-file-system "$scratch"' EXIT
# The tests run as nobody pass through it to folders of their own.
chmod 711 "$scratch"
status=0
env "$mark" TMPDIR="$scratch" TMP="$scratch" ctest --test-dir "${QUORLIN_BUILD:-$top/build}" --output-on-failure -j"$(nproc)" || status=$?

# The tests once more under the thread checker, in a build of its own. Left out: the end-to-end
# tests, which drive the same code through the real program, and the Windows compile check.
tsan_build="${QUORLIN_BUILD:-$top/build}-tsan"
cmake -S "$top" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_SANITIZE=thread >/dev/null
cmake --build "$tsan_build" -j"$(nproc)"
env "$mark" TMPDIR="$scratch" TMP="$scratch" TSAN_OPTIONS="suppressions=$top/scripts/tsan-suppressions.txt die_after_fork=0" \
    ctest --test-dir "$tsan_build" --output-on-failure -j"$(nproc)" -E '^(e2e_|windows_sources_compile$)' \
    || status=$?

# shellcheck source=tests/support/marked_processes.sh
. "$top/tests/support/marked_processes.sh"
# What has just been told to end gets a few seconds for it.
for _ in $(seq 50); do
    [ -z "$(pids_with_mark "$mark")" ] && break
    sleep 0.1
done
left=$(pids_with_mark "$mark")
if [ -n "$left" ]; then
    echo "FAILED: processes started by the tests are still running:" >&2
    for pid in $left; do
        echo "  $pid: $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" >&2
    done
    # Ours alone, each by its number.
    for pid in $left; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    status=1
fi

# A small disk a test mounted and did not unmount (it was killed first) is left, detached, and
# named with the rest. Qt makes runtime-<user> where the session has no runtime folder and
# keeps it: that one is named only when something is left in it.
while read -r disk; do
    umount -l "$disk" && echo "  (a disk was left mounted on $disk)" >&2
done < <(findmnt -rn -o TARGET | grep -F "$scratch/" || true)
left=$(find "$scratch" -mindepth 1 -maxdepth 1 ! \( -name "runtime-$(id -un)" -type d -empty \))
if [ -n "$left" ]; then
    echo "FAILED: the tests left these behind in their temporary folder:" >&2
    find "$scratch" -mindepth 1 -maxdepth 2 ! \( -name "runtime-$(id -un)" -type d -empty \) \
        -printf '  %P (%u, %y)\n' | sort >&2
    status=1
fi
exit "$status"
