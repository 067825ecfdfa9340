#!/usr/bin/env bash
# End-to-end run of the real quorlin binary: under Xvfb, started from its home on a demo
# program folder named on its command line (the tool's working folder shows that it took
# it), with a home (and its trash) and a Wine prefix of its own, driven by real X input
# events at the window's control positions. It flashes 5130 5.71 with "st 32" and "boot 2",
# builds the default workspace, makes a backup and restores it, and checks the disk, the
# trash and the stand-in tool's record after each step. Then it renders the window at scale
# 1 and 2 and compares the colours at the scaled places.
#
# Usage: window_session.sh <quorlin> <screen_probe> <make-demo-folder.sh>
# Exits 77 (skipped) when Xvfb cannot start.
set -euo pipefail

quorlin=$1
probe=$2
make_demo=$3

# Where the window opens on a screen without a window manager, and its client size.
window_left=298
window_top=111
unscaled_width=569
unscaled_height=408

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "$0")/x_session.sh"
trap 'cleanup_session; rm -rf "$work"' EXIT

for tool in xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test)"
done

# The window opens where it was laid out, at its size times the scale.
expect_window_place() {
    local want="$((window_left * scale)),$((window_top * scale)) $((unscaled_width * scale))x$((unscaled_height * scale))"
    [ "$origin_x,$origin_y ${window_width}x$window_height" = "$want" ] \
        || fail "at scale $scale the window is at $origin_x,$origin_y ${window_width}x$window_height, not $want"
}

# --- the disk -----------------------------------------------------------------------------

# holds_exactly <folder> <names...>: the whole tree below the folder, nothing more or less.
holds_exactly() {
    local folder=$1
    shift
    [ -d "$folder" ] || return 1
    [ "$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')" \
        = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]
}

expect_exactly() {
    holds_exactly "$@" || fail "$1 holds [$(cd "$1" 2>/dev/null && find . -mindepth 1 -printf '%P ')], not [${*:2}]"
}

expect_same() {
    cmp -s "$1" "$2" || fail "$1 is not a copy of $2"
}

backup_gone() {
    [ ! -e "$drive/e_nk" ] && [ ! -e "$drive/e_fl" ]
}

# The trash, one line per entry: the trashed path's last part as the .trashinfo names it,
# a blank, and the entry's name in the trash; sorted.
trash_entries() {
    local info name
    for info in "$home/.local/share/Trash/info"/*.trashinfo; do
        [ -e "$info" ] || continue
        name=$(basename "$info" .trashinfo)
        echo "$(sed -n 's|^Path=.*/drive_c/||p' "$info") $name"
    done | sort
}

expect_trash() {
    local want
    want=$(printf '%s\n' "$@" | sort)
    [ "$(trash_entries | cut -d' ' -f1)" = "$want" ] \
        || fail "the trash holds [$(trash_entries | cut -d' ' -f1 | tr '\n' ' ')], not [$*]"
}

# The names in the trash of the entries that were the given path.
trashed() {
    trash_entries | awk -v path="$1" '$1 == path { print $2 }'
}

trashed_path() {
    echo "$home/.local/share/Trash/files/$1"
}

# --- the session --------------------------------------------------------------------------

if ! start_xvfb; then
    echo "SKIPPED: Xvfb could not start, so there is no X server to run the window on:"
    cat "$work/xvfb.log"
    exit 77
fi
program="$work/program"
"$make_demo" "$program"
home="$work/home"
prefix="$work/wine"
record="$work/stand-in-record"
drive="$prefix/drive_c"

# Places on the window (client coordinates, scale 1) and the colour each shows at start.
colour_places=(
    "132,9 #5b81ff"   # the status line
    "560,9 #5b81ff"   # the status line's right end
    "320,0 #8cccfb"   # the status line's frame
    "320,1 #8cccfb"
    "308,60 #a0ceef"  # the work area between the groups "Flash" and "Boot"
    "360,159 #a0ceef" # the work area between two groups
    "567,406 #a0ceef" # the work area's bottom right corner
    "0,200 #b6dff8"   # the side bar's border
    "59,150 #59adf9"  # the body of the open header 3210
    "20,196 #5b81ff"  # the title of 3310
    "20,394 #5b81ff"  # the title of 8890, the last one
)

# colours_at <dx>: the screen colours at the places scaled, moved by dx right and down.
colours_at() {
    local offset=$1 place points=()
    for place in "${colour_places[@]}"; do
        local point=${place%% *}
        points+=("$((origin_x + ${point%,*} * scale + offset)),$((origin_y + ${point#*,} * scale + offset))")
    done
    screen_colours "${points[@]}" | cut -d' ' -f2
}

expected_colours() {
    local place
    for place in "${colour_places[@]}"; do
        echo "${place##* }"
    done
}

start_quorlin "$program" 1 "$home" "$prefix" QUORLIN_STAND_IN_RECORD="$record"
expect_window_place
unscaled=$(colours_at 0)
[ "$unscaled" = "$(expected_colours)" ] \
    || fail "at start the window shows other colours: $(paste -d' ' <(expected_colours) <(echo "$unscaled") | tr '\n' ';')"

echo "flash: 5130 5.71, st 32, boot 2"
# The window takes each event in the order the X server sends them, each handler to its end:
# the header is open before the click on its version arrives.
click 60 262  # the title of 5130 (index 4) below the open 3210
click 59 122  # its first version button, 24 below its title's new top at 89
click 152 93  # "st 32"
click 340 61  # "boot 2"
click 360 139 # "FLASH!"
# The layout is whole before the tool starts.
wait_until "the stand-in's record" grep -qx end "$record"
expect_exactly "$drive/nk_files" f_loader.bin boot.bin 5130-571.fls
expect_exactly "$drive/flasher" alias.id flasher.com flash.exe flasher.cfg
expect_same "$drive/nk_files/f_loader.bin" "$program/cfg/l7.bin"
expect_same "$drive/nk_files/boot.bin" "$program/cfg/b2.bin"
expect_same "$drive/nk_files/5130-571.fls" "$program/flashe/5130-571.fls"
expect_same "$drive/flasher/alias.id" "$program/flasher/alias.id"
expect_same "$drive/flasher/flasher.com" "$program/flasher/flasher.com"
expect_same "$drive/flasher/flash.exe" "$program/flasher/flash.exe"
expect_same "$drive/flasher/flasher.cfg" "$program/cfg/5130.cfg"
expect_flash_started 00250000
tool_log="$home/.local/state/quorlin/tool-output.log"
wait_until "the tool's end in its log" grep -qF 'flash.exe ended, exit status 0.' "$tool_log"
grep -qF 'Started as: c:\flasher\flash.exe 00250000' "$tool_log" \
    || fail "the stand-in's output, without a terminal, is not in $tool_log"
expect_trash

echo "default workspace: CREATE!"
click 342 289
# c:\flasher is filled last.
wait_until "the default workspace" holds_exactly "$drive/flasher" alias.id flasher.com flasher.cfg
expect_exactly "$drive/nk_files" f_loader.bin boot.bin
expect_exactly "$drive/flasher" alias.id flasher.com flasher.cfg
expect_same "$drive/nk_files/f_loader.bin" "$program/cfg/l1.bin"
expect_same "$drive/nk_files/boot.bin" "$program/cfg/b1.bin"
expect_same "$drive/flasher/alias.id" "$program/flasher/alias.id"
expect_same "$drive/flasher/flasher.com" "$program/flasher/flasher.com"
expect_same "$drive/flasher/flasher.cfg" "$program/cfg/flasher.cfg"
expect_trash flasher nk_files
# The trash holds the flash layout that the default workspace replaced.
expect_exactly "$(trashed_path "$(trashed nk_files)")" f_loader.bin boot.bin 5130-571.fls
expect_exactly "$(trashed_path "$(trashed flasher)")" alias.id flasher.com flash.exe flasher.cfg

echo "backup: create"
click 206 215
backup_made() {
    diff -r "$drive/nk_files" "$drive/e_nk" >/dev/null && diff -r "$drive/flasher" "$drive/e_fl" >/dev/null
}
wait_until "the backup, c:\\e_nk and c:\\e_fl copies of c:\\nk_files and c:\\flasher" backup_made
expect_exactly "$drive/nk_files" f_loader.bin boot.bin
expect_exactly "$drive/flasher" alias.id flasher.com flasher.cfg
expect_trash flasher nk_files

# A file the backup does not hold: the restore must take it away with the old workspace.
echo "not in the backup" >"$drive/nk_files/stray.bin"

echo "backup: restore"
click 206 215
# The backup goes last.
wait_until "the restore" backup_gone
expect_exactly "$drive/nk_files" f_loader.bin boot.bin
expect_exactly "$drive/flasher" alias.id flasher.com flasher.cfg
expect_same "$drive/nk_files/f_loader.bin" "$program/cfg/l1.bin"
expect_same "$drive/flasher/flasher.cfg" "$program/cfg/flasher.cfg"
expect_trash flasher flasher nk_files nk_files e_fl e_nk
replaced_nk=$(trashed nk_files | while read -r name; do
    [ -e "$(trashed_path "$name")/stray.bin" ] && echo "$name"
done)
[ -n "$replaced_nk" ] || fail "the replaced c:\\nk_files is not in the trash"
expect_exactly "$(trashed_path "$(trashed e_nk)")" f_loader.bin boot.bin
expect_exactly "$(trashed_path "$(trashed e_fl)")" alias.id flasher.com flasher.cfg
stop_quorlin

echo "scale 2: the same colours at the scaled places"
start_quorlin "$program" 2 "$work/home-scaled" "$work/wine-scaled"
expect_window_place
for offset in 0 1; do
    scaled=$(colours_at "$offset")
    [ "$scaled" = "$unscaled" ] \
        || fail "at scale 2 (+$offset) the colours differ: $(paste -d' ' <(expected_colours) <(echo "$scaled") | tr '\n' ';')"
done
stop_quorlin

echo "PASSED"
