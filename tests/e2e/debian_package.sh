#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack (into a folder of its own) and
# checks what it installs and what it depends on, then has Debian's and freedesktop.org's own
# checkers look at it: lintian, desktop-file-validate and appstreamcli. An error from any of
# them fails the test; lintian's warnings are shown. Lintian also reads the manual page.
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
metainfo=./usr/share/metainfo/org.example.quorlin.metainfo.xml
for file in ./usr/bin/quorlin ./usr/libexec/quorlin/quorlin-console ./usr/share/applications/quorlin.desktop \
    ./usr/share/icons/hicolor/16x16/apps/quorlin.xpm \
    ./usr/share/icons/hicolor/scalable/apps/quorlin.svg "$metainfo" \
    ./usr/share/man/man1/quorlin.1.gz ./usr/share/doc/quorlin/copyright \
    ./usr/share/doc/quorlin/changelog.gz; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file; it holds: $contents"
done
for program in ./usr/bin/quorlin ./usr/libexec/quorlin/quorlin-console; do
    dpkg-deb -c "$deb" | awk -v program="$program" '$6 == program { print $1 }' | grep -q '^-rwx' \
        || fail "$program is not executable in the package"
done

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = quorlin ] || fail "the package is named $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package has version $(field Version), not $version"
depends=$(field Depends)
# The first package named in each entry of Depends.
depended=$(sed 's/, /\n/g' <<<"$depends" | cut -d' ' -f1)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libc6 libstdc++6; do
    grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/quorlin.desktop" \
    || fail "the desktop entry is not valid"
head -n 1 "$work/root/usr/share/icons/hicolor/16x16/apps/quorlin.xpm" | grep -qF '/* XPM */' \
    || fail "the icon is not an XPM image"
grep -q '<svg' "$work/root/usr/share/icons/hicolor/scalable/apps/quorlin.svg" \
    || fail "the scalable icon is not an SVG image"
grep -qxF 'Exec=quorlin --from-menu %f' "$work/root/usr/share/applications/quorlin.desktop" \
    || fail "the desktop entry does not pass the folder it is given, from the menu"
# File managers offer it for a folder ("Open With").
grep -qxF 'MimeType=inode/directory;' "$work/root/usr/share/applications/quorlin.desktop" \
    || fail "the desktop entry is not offered for folders"
# What desktop-file-utils' trigger makes of it when the package is installed.
update-desktop-database "$work/root/usr/share/applications"
grep -q '^inode/directory=.*quorlin\.desktop' "$work/root/usr/share/applications/mimeinfo.cache" \
    || fail "the mime cache does not offer Quorlin for folders: $(cat "$work/root/usr/share/applications/mimeinfo.cache")"
appstreamcli validate --no-net "$work/root/${metainfo#./}" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log" >&2; fail "appstreamcli does not accept the AppStream metadata"; }
lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
if grep -q '^W:' "$work/lintian.log"; then
    echo "lintian warns:"
    grep '^W:' "$work/lintian.log"
fi
echo "PASSED: $(basename "$deb"): Depends: $depends"
