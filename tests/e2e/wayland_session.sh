#!/usr/bin/env bash
# The real quorlin on a Wayland desktop without X: under Weston, with Qt's Wayland platform,
# driven and read through the accessibility bus on a session bus of its own. Weston draws on a
# private Xvfb, which it alone is given: its headless backend has no seat, without which no
# terminal opens, and no client of Weston's sees X (neither quorlin nor the terminals).
# - FLASH! opens the tool's console in foot, a terminal that speaks Wayland, since every X
#   terminal on PATH (xterm, and x-terminal-emulator where it leads to one) could only fail: the
#   tool runs there in the program folder, and its end is told on the status line;
# - with only X terminals on PATH, FLASH! runs the tool without a window, and the status line
#   says where its output goes: the log that then holds it.
#
# Usage: wayland_session.sh <quorlin> <make-demo-folder.sh> <desktop_probe.py>
# Exits 77 (skipped) when something it needs is not installed, and says what.
set -euo pipefail

quorlin=$1
make_demo=$2
desktop_probe=$3

work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "$0")/x_session.sh"
weston_pid=
trap '[ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true; cleanup_session; rm -rf "$work"' EXIT

failure_logs=("$work/quorlin.log" "$work/weston.log" "$work/probe.log")

for tool in weston foot xterm dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed' \
    || skip "Qt's Wayland platform (qt6-wayland) is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
start_xvfb || skip "Xvfb could not start: $(cat "$work/xvfb.log")"

socket=quorlin-wayland
env "$session_mark" XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman \
    --socket="$socket" --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_until "Weston's socket" test -S "$work/runtime/$socket"
start_session_bus

screen_reader() {
    env -i DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$work/probe-home" /usr/bin/python3 "$desktop_probe" "$@" \
        2>>"$work/probe.log"
}

# launch <home> <PATH> [NAME=VALUE...]: quorlin on the demo folder, on Wayland alone.
launch() {
    local home=$1 path=$2
    shift 2
    mkdir -p "$home"
    (cd "$home" && exec env -i "${session_marks[@]}" HOME="$home" PATH="$path" XDG_RUNTIME_DIR="$work/runtime" \
        WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland LANG=C.UTF-8 WINEPREFIX="$home/wine" \
        DBUS_SESSION_BUS_ADDRESS="$bus" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QUORLIN_STAND_IN_RECORD="$record" \
        "$@" "$quorlin" "$program") >"$work/quorlin.log" 2>&1 &
    quorlin_pid=$!
    wait_until "the window on the accessibility bus" window_read
}

window_read() {
    kill -0 "$quorlin_pid" 2>/dev/null || fail "quorlin ended at start"
    screen_reader status >/dev/null
}

status_is() {
    [ "$(screen_reader status "$@")" = "$want" ]
}

# flash: 3210 5.31, chosen and flashed as a screen reader's user does.
flash() {
    screen_reader press 3210-531 || fail "no version button 3210-531"
    want='Quorlin: READY TO FLASH'
    wait_until "the choice" status_is
    screen_reader press 'FLASH!' || fail "no button FLASH!"
}

parent_of() {
    ps -o ppid= -p "$1" | tr -d ' '
}

program="$work/program"
"$make_demo" "$program"
record="$work/stand-in-record"

echo "FLASH! on Wayland: the console in foot"
launch "$work/home" /usr/bin:/bin QUORLIN_STAND_IN_HOLD="$work/release"
flash
wait_until "the stand-in's record" grep -qx end "$record"
expect_flash_started 00260000
console=$(parent_of "$(sed -n 's/^pid=//p' "$record")")
terminal=$(parent_of "$console")
[ "$(ps -o comm= -p "$terminal")" = foot ] \
    || fail "the console runs in $(ps -o args= -p "$terminal"), not in foot"
touch "$work/release"
want='Quorlin: FLASH.EXE ENDED, EXIT STATUS 0'
wait_until "the tool's end on the status line" status_is
kill "$terminal"
stop_quorlin

echo "FLASH! on Wayland with X terminals alone: no window, and the line says where the output went"
mkdir -p "$work/x-terminals"
for program_name in xterm sleep dirname; do
    ln -s "$(command -v "$program_name")" "$work/x-terminals/$program_name"
done
ln -s "$(command -v xterm)" "$work/x-terminals/x-terminal-emulator"
rm "$record" "$work/release"
home="$work/home-without-wayland-terminals"
launch "$home" "$work/x-terminals" QUORLIN_STAND_IN_HOLD="$work/release"
flash
log="$home/.local/state/quorlin/tool-output.log"
want="Quorlin: FLASH.EXE RUNS WITHOUT A WINDOW, ITS OUTPUT IN $log"
wait_until "where the output goes, on the status line" status_is --tooltip
touch "$work/release"
wait_until "the tool's end in its log" grep -qF 'flash.exe ended, exit status 0.' "$log"
grep -qF 'Started as: c:\flasher\flash.exe 00260000' "$log" || fail "the stand-in's output is not in $log"
want='Quorlin: FLASH.EXE ENDED, EXIT STATUS 0'
wait_until "the tool's end on the status line" status_is
stop_quorlin

echo "PASSED"
