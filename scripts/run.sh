#!/usr/bin/env bash
# Installs what is needed, builds, makes the demo program folder and opens Quorlin on it,
# with drive C in a demo Wine prefix under the build folder (your own ~/.wine is not touched).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORLIN_BUILD:-$top/build}
"$top/scripts/install-deps.sh" run
# Only what the demo runs: the window and the tool's console program, not the tests.
"$top/scripts/build.sh" quorlin quorlin-console
program="$build/demo/program"
"$top/tools/make-demo-folder.sh" "$program"
export WINEPREFIX="$build/demo/wine"
cd "$program"
exec "$build/src/main/quorlin"
