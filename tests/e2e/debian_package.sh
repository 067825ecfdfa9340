#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack (into a folder of its own) and
# checks what it installs and what it depends on, then has Debian's and freedesktop.org's own
# checkers look at it: lintian, desktop-file-validate and appstreamcli. An error from any of
# them fails the test; lintian's warnings are shown. Lintian also reads the manual page.
# Quorlin is offered for folders by file-manager actions and must never become the folder
# handler: xdg-mime is asked, on the package's files, beside a file manager and without one.
# Then, as a newcomer would: a fresh clone of the source, built as scripts/run.sh builds it,
# must give a whole `cmake --install` and a whole package.
# Usage: debian_package.sh <build-folder> <version> <source-folder>
set -euo pipefail

build=$1
version=$2
source=$3
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# What the checkers leave in a temporary folder (the manual page's reader does) goes with it.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# What an installation holds, below its prefix, and the programs among them.
installed_files=(./usr/bin/quorlin ./usr/libexec/quorlin/quorlin-console ./usr/share/applications/quorlin.desktop
    ./usr/share/kio/servicemenus/quorlin-open-folder.desktop ./usr/share/nemo/actions/quorlin-open-folder.nemo_action
    ./usr/share/file-manager/actions/quorlin-open-folder.desktop
    ./usr/share/icons/hicolor/16x16/apps/quorlin.xpm ./usr/share/icons/hicolor/scalable/apps/quorlin.svg
    ./usr/share/metainfo/org.example.quorlin.metainfo.xml ./usr/share/man/man1/quorlin.1.gz
    ./usr/share/doc/quorlin/copyright ./usr/share/doc/quorlin/changelog.gz ./usr/share/lintian/overrides/quorlin)
executables=(./usr/bin/quorlin ./usr/libexec/quorlin/quorlin-console
    ./usr/share/kio/servicemenus/quorlin-open-folder.desktop)

# Builds the package of a build folder into $2 and prints its path.
package() {
    cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1 \
        || { cat "$2.log" >&2; fail "cpack could not build the package of $1"; }
    local debs=("$2"/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "cpack made no single .deb: ${debs[*]}"
    fi
    echo "${debs[0]}"
}

# Each file of an installation, as "mode path", from a package or a folder (named by $2).
package_listing() {
    dpkg-deb -c "$1" | awk '$1 ~ /^-/ { print $1, $6 }' | sort -k2
}
folder_listing() {
    (cd "$1" && find . -type f -printf '%M %p\n' | sort -k2)
}

# The listing in $1 holds exactly the files of an installation, the programs executable.
check_listing() {
    local listing=$1 what=$2
    [ "$(cut -d' ' -f2 <<<"$listing")" = "$(printf '%s\n' "${installed_files[@]}" | sort)" ] \
        || fail "$what does not hold the files of an installation; it holds: $listing"
    for program in "${executables[@]}"; do
        grep -q "^-rwx.* $program\$" <<<"$listing" || fail "$program is not executable in $what"
    done
}

deb=$(package "$build" "$work/out")
check_listing "$(package_listing "$deb")" "the package"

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

root=$work/root
share=$root/usr/share
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$share/applications/quorlin.desktop" || fail "the desktop entry is not valid"
head -n 1 "$share/icons/hicolor/16x16/apps/quorlin.xpm" | grep -qF '/* XPM */' \
    || fail "the icon is not an XPM image"
grep -q '<svg' "$share/icons/hicolor/scalable/apps/quorlin.svg" || fail "the scalable icon is not an SVG image"
grep -qxF 'Exec=quorlin --from-menu %f' "$share/applications/quorlin.desktop" \
    || fail "the desktop entry does not pass the folder it is given, from the menu"
appstreamcli validate --no-net "$share/metainfo/org.example.quorlin.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log" >&2; fail "appstreamcli does not accept the AppStream metadata"; }

# The file managers' actions. desktop-file-validate knows the application entries whose format
# KDE's service menus extend; its only objection may be to the keys that service menus share
# with applications.
desktop-file-validate "$share/kio/servicemenus/quorlin-open-folder.desktop" >"$work/servicemenu.log" 2>&1 || true
if grep -v 'but the type is "Service" while this key is only valid for type "Application"' "$work/servicemenu.log" \
    | grep -q .; then
    cat "$work/servicemenu.log" >&2
    fail "desktop-file-validate does not accept KDE's service menu"
fi
# No checker exists for the other two; each must be a key file whose every action opens one
# local folder with Quorlin, the folder passed as one argument.
python3 - "$share" <<'EOF' || fail "a file manager's action for folders is not as it must be"
import configparser
import sys

share = sys.argv[1]


def keys(path):
    entries = configparser.ConfigParser(interpolation=None, delimiters=("=",), comment_prefixes=("#",))
    entries.optionxform = str
    with open(f"{share}/{path}", encoding="utf-8") as file:
        entries.read_file(file)
    return entries


def expect(condition, what):
    if not condition:
        sys.exit(what)


def group(entries, name):
    expect(entries.has_section(name), f"no group [{name}]")
    return entries[name]


def items(value):
    return [item for item in (value or "").split(";") if item]


kde = keys("kio/servicemenus/quorlin-open-folder.desktop")
entry = group(kde, "Desktop Entry")
expect(entry.get("Type") == "Service" and "KonqPopupMenu/Plugin" in entry.get("X-KDE-ServiceTypes", "").split(","),
       "the service menu is no context-menu service")
expect(items(entry.get("MimeType")) == ["inode/directory"], "the service menu is not for folders alone")
expect(items(entry.get("Actions")), "the service menu has no action")
for action in items(entry.get("Actions")):
    action_group = group(kde, f"Desktop Action {action}")
    expect(action_group.get("Name") and action_group.get("Exec") == "quorlin --from-menu %f",
           f"service menu action {action}: its name or command")

nemo = group(keys("nemo/actions/quorlin-open-folder.nemo_action"), "Nemo Action")
expect(nemo.get("Name") and nemo.get("Selection") == "s" and items(nemo.get("Extensions")) == ["dir"],
       "the Nemo action is not for one folder")
expect(nemo.get("Exec") == "quorlin --from-menu %F" and nemo.get("Quote") == "double",
       "the Nemo action does not pass one quoted path")

caja = keys("file-manager/actions/quorlin-open-folder.desktop")
entry = group(caja, "Desktop Entry")
expect(entry.get("Type") == "Action" and entry.get("Name"), "the file-manager action is no action")
expect(items(entry.get("Profiles")), "the file-manager action has no profile")
for profile in items(entry.get("Profiles")):
    profile_group = group(caja, f"X-Action-Profile {profile}")
    expect(items(profile_group.get("MimeTypes")) == ["inode/directory"] and profile_group.get("SelectionCount") == "=1",
           f"file-manager action profile {profile} is not for one folder")
    expect(profile_group.get("Exec") == "quorlin --from-menu %f", f"file-manager action profile {profile}'s command")
EOF

# The default application for folders, as xdg-mime finds it on a desktop with the package's
# files and the test's own folders: never Quorlin, with no file manager at all, and beside a
# Thunar-like entry without a mimeapps.list, both with the MIME cache that desktop-file-utils'
# trigger makes and without it (xdg-mime then reads the entries themselves).
folder_handler() {
    env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
        XDG_CURRENT_DESKTOP="$1" HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/etc-xdg" XDG_DATA_DIRS="$share" \
        xdg-mime query default inode/directory
}
mkdir -p "$work/home/data" "$work/home/config" "$work/etc-xdg"
applications=$share/applications
for file_manager in none thunar; do
    if [ "$file_manager" = thunar ]; then
        printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=File Manager' 'Exec=true %F' \
            'MimeType=inode/directory;' >"$applications/thunar.desktop"
    fi
    for cache in with without; do
        rm -f "$applications/mimeinfo.cache"
        [ "$cache" = without ] || update-desktop-database "$applications"
        for desktop in X-Generic XFCE; do
            handler=$(folder_handler "$desktop")
            case "$handler" in *quorlin*)
                fail "xdg-mime names $handler the folder handler ($desktop, file manager: $file_manager, $cache MIME cache)"
                ;;
            esac
            if [ "$file_manager" = thunar ] && [ "$handler" != thunar.desktop ]; then
                fail "xdg-mime names '$handler', not the file manager, the folder handler ($desktop, $cache MIME cache)"
            fi
        done
    done
done
rm -f "$applications/thunar.desktop" "$applications/mimeinfo.cache"

lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
if grep -q '^W:' "$work/lintian.log"; then
    echo "lintian warns:"
    grep '^W:' "$work/lintian.log"
fi

# A fresh clone (of what is committed), built as scripts/run.sh builds it without opening the
# window; then installed, and packaged.
if ! git -C "$source" rev-parse --verify --quiet HEAD >/dev/null; then
    echo "PASSED: $(basename "$deb"): Depends: $depends (no git checkout here, so no fresh clone to build)"
    exit 0
fi
git clone --quiet --no-hardlinks "$source" "$work/clone"
QUORLIN_BUILD="$work/clone/build" "$work/clone/scripts/run.sh" --build-only >"$work/clone-build.log" 2>&1 \
    || { tail -n 50 "$work/clone-build.log" >&2; fail "scripts/run.sh --build-only fails in a fresh clone"; }
DESTDIR="$work/installed" cmake --install "$work/clone/build" --prefix /usr >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install fails after scripts/run.sh"; }
check_listing "$(folder_listing "$work/installed")" "cmake --install after scripts/run.sh"
clone_deb=$(package "$work/clone/build" "$work/clone-out")
check_listing "$(package_listing "$clone_deb")" "the package made after scripts/run.sh"
echo "PASSED: $(basename "$deb"): Depends: $depends; a fresh clone of $(git -C "$work/clone" rev-parse --short HEAD) installs and packages whole after scripts/run.sh"
