#!/usr/bin/env bash
# scripts/install-deps.sh with packages missing, in three hands: root runs apt-get itself; a
# user with sudo runs it through sudo; a user without sudo is told the packages and the
# command to run as root, and the script ends with exit status 1. The package tools are
# stand-ins of ours that record what they were asked (nothing is installed); every other
# program comes from the host, on a PATH of our own that holds no sudo but ours.
# Usage: install_deps_test.sh <install-deps.sh>
set -euo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# bin: the host's programs the script uses; tools: the stand-ins.
mkdir -p "$work/bin" "$work/tools"
for program in bash env id grep cat; do
    ln -s "$(command -v "$program")" "$work/bin/$program"
done
# Nothing is installed.
printf '#!/bin/sh\nexit 1\n' >"$work/tools/dpkg-query"
# Each records its words, one line per call.
for program in apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n[ %s != sudo ] || exec "$@"\n' \
        "$program" "$work" "$program" >"$work/tools/$program"
done
chmod 755 "$work/tools/"*
cp "$script" "$work/install-deps.sh"
chmod 755 "$work/install-deps.sh"

# as_user <path> <command...>: as an ordinary user; as root that is nobody.
as_user() {
    local path=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$path" "$@"
    else
        env -i PATH="$path" "$@"
    fi
}

# A user without sudo.
touch "$work/calls"
chmod 666 "$work/calls"
mv "$work/tools/sudo" "$work/tools/sudo.off"
status=0
as_user "$work/tools:$work/bin" "$work/bin/bash" "$work/install-deps.sh" run >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "without sudo the exit status is $status, not 1: $(cat "$work/err")"
grep -q 'qt6-base-dev' "$work/err" || fail "the missing packages are not named: $(cat "$work/err")"
grep -q 'apt-get update && apt-get install --no-install-recommends .*qt6-base-dev' "$work/err" \
    || fail "the command to run as root is not given: $(cat "$work/err")"
[ ! -s "$work/calls" ] || fail "something was run without sudo: $(cat "$work/calls")"

# A user with sudo.
mv "$work/tools/sudo.off" "$work/tools/sudo"
as_user "$work/tools:$work/bin" "$work/bin/bash" "$work/install-deps.sh" run >"$work/out" 2>"$work/err" \
    || fail "with sudo the script failed: $(cat "$work/err")"
grep -q '^sudo apt-get install .*qt6-base-dev' "$work/calls" || fail "apt-get did not run through sudo: $(cat "$work/calls")"

# Root, where the test runs as root.
if [ "$(id -u)" -eq 0 ]; then
    : >"$work/calls"
    env -i PATH="$work/tools:$work/bin" "$work/bin/bash" "$work/install-deps.sh" run >"$work/out" 2>"$work/err" \
        || fail "as root the script failed: $(cat "$work/err")"
    grep -q '^apt-get install .*qt6-base-dev' "$work/calls" || fail "root did not run apt-get itself: $(cat "$work/calls")"
    ! grep -q '^sudo' "$work/calls" || fail "root used sudo: $(cat "$work/calls")"
fi
echo "PASSED"
