#!/usr/bin/env bash
# Renders the real Quorlin window under Xvfb, on the demo program folder with a version of
# 3310 chosen, into docs/quorlin.png.
# Usage: tools/make-screenshot.sh [build-folder]   (default: build/, made by scripts/build.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${QUORLIN_BUILD:-$top/build}}
cmake --build "$build" --target quorlin screen_probe >/dev/null
# shellcheck disable=SC2034 # both are read by x_session.sh
quorlin=$build/src/main/quorlin probe=$build/tests/e2e/screen_probe

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../tests/e2e/x_session.sh
. "$top/tests/e2e/x_session.sh"
trap 'cleanup_session; rm -rf "$work"' EXIT

fail() {
    echo "make-screenshot: $*" >&2
    exit 1
}

start_xvfb || fail "Xvfb could not start: $(cat "$work/xvfb.log")"
"$top/tools/make-demo-folder.sh" "$work/program"
start_quorlin "$work/program" 1 "$work/home" "$work/wine"
click 60 196  # the title of 3310, below the open 3210
sleep 0.3
click 59 56   # its first version button
xdotool mousemove 0 0
sleep 0.5
mkdir -p "$top/docs"
save_window "$top/docs/quorlin.png"
echo "wrote $top/docs/quorlin.png"
