#!/usr/bin/env bash
# as_unprivileged.sh <test program> <test function>...
# Root passes every permission check, so the test functions whose refusals rest on one skip
# when the suite runs as root; this runs them again as the unprivileged user nobody, each in
# a temporary folder of its own. Run as another user they ran in the program's own run
# already, and this reports a skip.
set -euo pipefail
program=$1
shift
if [ "$(id -u)" != 0 ]; then
    echo "not run as root: these functions ran as this user in $(basename "$program") already"
    exit 77
fi
run_as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all "$@"
}
if ! command -v setpriv >/dev/null; then
    echo "setpriv (util-linux) is needed to run these functions as nobody" >&2
    exit 1
fi
# A build under a folder closed to other users (root's home) cannot be reached by nobody:
# these refusals then go unchecked here, and the skip says so.
if ! run_as_nobody test -x "$program"; then
    echo "SKIPPED: nobody cannot run $program, a folder above it is closed to other users;" \
        "build outside it (e.g. in /tmp) to check these refusals as nobody"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chown nobody "$work"
cd "$work"
run_as_nobody env HOME="$work" TMPDIR="$work" "$program" "$@"
