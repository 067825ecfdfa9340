#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack (into a folder of its own) and
# checks what it installs and what it depends on.
# Usage: debian_package.sh <build-folder> <version>
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single .deb: ${debs[*]}"
fi
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/quorlin ./usr/share/applications/quorlin.desktop \
    ./usr/share/icons/hicolor/16x16/apps/quorlin.xpm; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file; it holds: $contents"
done
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/quorlin" { print $1 }' | grep -q '^-rwx' \
    || fail "usr/bin/quorlin is not executable in the package"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = quorlin ] || fail "the package is named $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package has version $(field Version), not $version"
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/quorlin.desktop" \
    || fail "the desktop entry is not valid"
head -n 1 "$work/root/usr/share/icons/hicolor/16x16/apps/quorlin.xpm" | grep -qF '/* XPM */' \
    || fail "the icon is not an XPM image"
echo "PASSED: $(basename "$deb"): Depends: $depends"
