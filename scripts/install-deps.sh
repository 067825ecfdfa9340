#!/usr/bin/env bash
# Installs the Debian packages Quorlin needs to build, run and test; does nothing when
# they are all present. Usage: scripts/install-deps.sh [run|test]
# As root it runs apt-get itself, otherwise through sudo; without sudo it names the packages
# and the command to run as root, and ends with exit status 1.
set -euo pipefail

# nettle-dev, found through pkgconf, gives the copies' SHA-256 (libnettle8 at run time).
packages=(g++ cmake ninja-build pkgconf qt6-base-dev libqt6svg6 libgl-dev libfontconfig-dev nettle-dev
          fonts-dejavu-core fonts-liberation2)
if [ "${1:-run}" = test ]; then
    packages+=(clang-format trash-cli xvfb xauth xdotool x11-utils desktop-file-utils xdg-utils appstream lintian dpkg-dev git
               wine wine64 wine32:i386 dosbox gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64 gcc-mingw-w64-i686 xterm
               dbus-daemon at-spi2-core python3-pyatspi qt6-translations-l10n weston qt6-wayland foot)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "There is no sudo here; install them as root (su -) with:" >&2
        i386=
        [[ " ${missing[*]} " != *":i386 "* ]] || i386="dpkg --add-architecture i386 && "
        echo "  ${i386}apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
# The 32-bit Wine comes from Debian's i386 packages.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
