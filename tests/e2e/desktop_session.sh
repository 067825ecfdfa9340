#!/usr/bin/env bash
# The real quorlin as a desktop starts it and as a screen reader sees it, under Xvfb with an
# accessibility bus on a session bus of its own:
# - named on the command line after --, a program folder called -reverse, which Qt must not
#   take for its option (a mirrored window): the window is a frame to screen readers, its
#   model and version values are labelled "Type" and "Version", the status line is its status
#   bar, a new status line text is told, and the window offers its icon at sizes beyond
#   16 x 16;
# - a second quorlin beside it: its window opens a step down and right of the first, not over
#   it, and once both have gone, the next one opens at the stored place again;
# - from the menu (--from-menu) with that folder remembered, on a dark KDE desktop: it opens
#   there again, with the same pixels as on the light one; from a
#   terminal without a folder, on the current folder as ever;
# - from the menu with a folder that does not exist: a message box says so, and standard
#   error too;
# - from the menu in a new home, with German as the desktop's language: the folder chooser
#   asks, in Qt's German; cancelled, the window opens on the current folder.
#
# Usage: desktop_session.sh <quorlin> <screen_probe> <make-demo-folder.sh> <desktop_probe.py>
# Exits 77 (skipped) when something it needs cannot run on this machine, and says what.
set -euo pipefail

quorlin=$1
probe=$2
make_demo=$3
desktop_probe=$4

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "$0")/x_session.sh"
trap 'cleanup_session; rm -rf "$work"' EXIT

failure_logs=("$work/quorlin.log" "$work/probe.log")

for tool in xdotool xwininfo xprop dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
start_xvfb || skip "Xvfb could not start: $(cat "$work/xvfb.log")"

start_session_bus

screen_reader() {
    env -i DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$work/probe-home" \
        /usr/bin/python3 "$desktop_probe" "$@" 2>>"$work/probe.log"
}

shows_text() {
    screen_reader texts | grep -qxF "$1"
}

shows_text_like() {
    screen_reader texts | grep -q "$1"
}

# launch <home> <LANG> <argument...>: quorlin started from its home, as the desktop starts
# it, with a home of its own (its settings, its trash) and a Wine prefix in it. The desktop's
# own settings may come in $desktop (NAME=VALUE words).
desktop=()
launch() {
    local home=$1 lang=$2
    shift 2
    mkdir -p "$home"
    (cd "$home" && exec env -i "${session_marks[@]}" HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$TMPDIR" QT_QPA_PLATFORM=xcb LANG="$lang" WINEPREFIX="$home/wine" \
        DBUS_SESSION_BUS_ADDRESS="$bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${desktop[@]}" "$quorlin" "$@") \
        >"$work/quorlin.log" 2>&1 &
    quorlin_pid=$!
}

# The window's pixels, once painted, into a PNG image.
window_image() {
    find_origin
    wait_until "the window to be painted" status_line_painted
    run_probe save "$1" "$origin_x" "$origin_y" 569 408
}

# The process ended by itself, with this exit status.
ended_with() {
    ! kill -0 "$quorlin_pid" 2>/dev/null || return 1
    local status=0
    wait "$quorlin_pid" || status=$?
    quorlin_pid=
    [ "$status" -eq "$1" ] || fail "quorlin ended with exit status $status, not $1"
}

# Sets origin_x and origin_y, the window's place on the screen, and scale.
find_origin() {
    local geometry
    geometry=$(xwininfo -id "$window_id")
    origin_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
    origin_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
    scale=1
}

home="$work/home"
mkdir -p "$home"
"$make_demo" "$home/-reverse"

echo "a program folder named -reverse, after --"
launch "$home" C.UTF-8 -- -reverse
wait_until "the window \"$title\"" window_shown
window_image "$work/light.png"
# The selected "normal": its circle's dot, left of its caption. A mirrored window would
# draw the circle at the box's right end.
[ "$(screen_colours "$((origin_x + 138)),$((origin_y + 45))" | cut -d' ' -f2)" = '#000000' ] \
    || fail "the radio button's circle is not at its left: the window is mirrored"
wait_until "the status line" shows_text 'Vantrell 1.5 by zorbik: SELECT PHONE TYPE'
facts=$(screen_reader facts)
grep -qxF "window frame $title" <<<"$facts" || fail "the window is not a frame to screen readers: $facts"
grep -qxF "labelled none by Type" <<<"$facts" || fail "the model is not labelled Type: $facts"
grep -qxF "labelled none by Version" <<<"$facts" || fail "the version is not labelled Version: $facts"
grep -qxF "status bar Vantrell 1.5 by zorbik: SELECT PHONE TYPE" <<<"$facts" \
    || fail "the status line is not the window's status bar: $facts"
icon_sizes=$(xprop -id "$window_id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
grep -qF 'Icon (16 x 16)' <<<"$icon_sizes" && grep -qF 'Icon (64 x 64)' <<<"$icon_sizes" \
    || fail "the window offers its icon at these sizes only: $icon_sizes"
# Twice: a message that reads as the line did before is news too.
screen_reader announce 'Quorlin: READY TO FLASH' 2 || fail "each status line text was not told to screen readers once"

echo "a second window, of a second quorlin: a step on from the first"
# Where each window of Quorlin stands, "x,y" a line, in order.
window_places() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd, -
    done | sort
}
windows_shown() {
    [ "$(window_places | wc -l)" -eq "$1" ]
}
first_pid=$quorlin_pid
launch "$home" C.UTF-8 -- -reverse
wait_until "two windows" windows_shown 2
places=$(window_places | tr '\n' ' ')
[ "$places" = '298,111 328,141 ' ] || fail "the two windows stand at $places"
stop_quorlin
kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
launch "$home" C.UTF-8 -- -reverse
wait_until "one window" windows_shown 1
places=$(window_places | tr '\n' ' ')
[ "$places" = '298,111 ' ] || fail "with the others gone, the window stands at $places"
stop_quorlin

echo "from the menu, on a dark KDE desktop: the program folder remembered, the same pixels"
mkdir -p "$home/.config"
printf '%s\n' '[General]' 'ColorScheme=BreezeDark' \
    '[Colors:Window]' 'BackgroundNormal=49,54,59' 'ForegroundNormal=252,252,252' \
    '[Colors:View]' 'BackgroundNormal=27,30,32' 'ForegroundNormal=252,252,252' \
    '[Colors:Button]' 'BackgroundNormal=49,54,59' 'ForegroundNormal=252,252,252' \
    '[Colors:Selection]' 'BackgroundNormal=61,174,233' 'ForegroundNormal=252,252,252' \
    >"$home/.config/kdeglobals"
desktop=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
launch "$home" C.UTF-8 --from-menu
desktop=()
wait_until "the window \"$title\"" window_shown
wait_until "the status line" shows_text 'Vantrell 1.5 by zorbik: SELECT PHONE TYPE'
window_image "$work/dark.png"
cmp -s "$work/light.png" "$work/dark.png" || fail "the window looks otherwise on a dark desktop"
stop_quorlin
rm "$home/.config/kdeglobals"

echo "from a terminal with no folder: the current folder, as ever"
launch "$home" C.UTF-8
wait_until "the window \"$title\"" window_shown
wait_until "the files-missing status" shows_text 'Vantrell by zorbik: MISSING FILES! DEMO MODE.'
! shows_text 'Choose the program folder' || fail "a start from a terminal asked for a folder"
stop_quorlin

echo "from the menu: a folder that does not exist"
launch "$home" C.UTF-8 --from-menu "$home/gone"
why="the program folder \"$home/gone\" does not exist"
wait_until "the message box" shows_text "$why"
screen_reader press OK || fail "the message box has no OK button"
wait_until "quorlin to end" ended_with 2
grep -qxF "quorlin: $why" "$work/quorlin.log" || fail "standard error does not say it"

echo "from the menu in a new home, in German: the folder chooser, cancelled"
launch "$work/new-home" de_DE.UTF-8 --from-menu
wait_until "the folder chooser" shows_text 'Choose the program folder'
wait_until "the chooser's buttons" shows_text Abbrechen
screen_reader press Abbrechen || fail "the chooser has no button Abbrechen"
wait_until "the window \"$title\"" window_shown
wait_until "the files-missing status" shows_text 'Vantrell by zorbik: MISSING FILES! DEMO MODE.'
stop_quorlin

echo "PASSED"
