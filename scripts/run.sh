#!/usr/bin/env bash
# Installs what is needed, builds, makes the demo program folder and opens Quorlin on it,
# with drive C in a demo Wine prefix under the build folder (your own ~/.wine is not touched).
# With --build-only it stops after the build, which is then whole for `cmake --install` and
# cpack.
# Usage: scripts/run.sh [--build-only]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORLIN_BUILD:-$top/build}
"$top/scripts/install-deps.sh" run
# Only what the demo runs, not the tests: the window, which brings the tool's console program
# and the compressed documents an install copies (src/main/CMakeLists.txt).
"$top/scripts/build.sh" quorlin
[ "${1:-}" != --build-only ] || exit 0
program="$build/demo/program"
"$top/tools/make-demo-folder.sh" "$program"
export WINEPREFIX="$build/demo/wine"
cd "$program"
exec "$build/src/main/quorlin"
