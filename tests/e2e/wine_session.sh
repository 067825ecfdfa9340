#!/usr/bin/env bash
# End-to-end run of the real quorlin with a real Windows console program of ours as the
# flashing tool, under Debian's wine, in a real terminal window (xterm), on Xvfb with a fresh
# home and Wine prefix. The status line is read as screen readers read it, through AT-SPI on
# a session bus of its own. It flashes 3210 5.31 and checks what the program received, that a
# second FLASH! and the default CREATE! are refused while it runs, that the status line tells
# its end and exit status, and that its console stays until Enter is pressed in it; then RUN!
# on a DOS flasher.com without a header, really run where wine32 and dosbox are installed.
#
# Usage: wine_session.sh <quorlin> <screen_probe> <make-demo-folder.sh> <console_recorder.exe> <status_line.py>
# Exits 77 (skipped) when something it needs cannot run on this machine, and says what.
set -euo pipefail

quorlin=$1
probe=$2
make_demo=$3
recorder=$4
status_probe=$5

work=$(mktemp -d)
bus_pid=
# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "$0")/x_session.sh"
end_session() {
    # Wine's server stays a few seconds after its last program, and starts its services
    # while it runs: it is ended first, with them, and the prefix goes with it.
    WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    cleanup_session
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap end_session EXIT

fail() {
    echo "FAILED: $*" >&2
    for log in "$work/quorlin.log" "$work/home/.local/state/quorlin/tool-output.log"; do
        if [ -s "$log" ]; then
            echo "--- $log:" >&2
            cat "$log" >&2
        fi
    done
    exit 1
}

skip() {
    echo "SKIPPED: $*"
    exit 77
}

for tool in wine xterm xdotool xwininfo dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
[ -s "$recorder" ] || skip "the Windows test program was not built: no MinGW compiler (gcc-mingw-w64-x86-64)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
start_xvfb || skip "Xvfb could not start: $(cat "$work/xvfb.log")"

# A session bus of its own, on which the accessibility bus starts when the window asks for it.
env "$session_mark" dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-address" 4>"$work/bus-pid" \
    || fail "the session bus could not start"
wait_until "the session bus" test -s "$work/bus-pid"
bus_pid=$(head -n 1 "$work/bus-pid")
bus=$(head -n 1 "$work/bus-address")
[ -n "$bus" ] || fail "the session bus gave no address"

program="$work/program"
"$make_demo" "$program"
cp "$recorder" "$program/flasher/flash.exe"
# A DOS .com has no header: these bytes are "mov ax, 4C00h; int 21h", an exit with status 0.
printf '\270\000\114\315\041' >"$program/flasher/flasher.com"
home="$work/home"
prefix="$work/wine"
drive="$prefix/drive_c"
record="$work/record"
release="$work/release"

status_line() {
    env -i DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$work/probe-home" \
        /usr/bin/python3 "$status_probe" "$@" 2>/dev/null
}

status_is() {
    [ "$(status_line)" = "$1" ]
}

expect_status() {
    wait_until "the status line \"$1\"" status_is "$1"
}

# wait_long <what> <command...>: the first start in a new Wine prefix takes Wine several
# seconds, more on a busy machine.
wait_long() {
    wait_up_to 60 "$@"
}

records() {
    if [ -f "$record" ]; then grep -c '^end' "$record"; else echo 0; fi
}

has_records() {
    [ "$(records)" -eq "$1" ]
}

consoles() {
    xdotool search --class XTerm 2>/dev/null | wc -l
}

no_console() {
    [ "$(consoles)" -eq 0 ]
}

# Enter in the tool's console, typed as the user would.
press_enter_in_console() {
    local console
    console=$(xdotool search --class XTerm | head -n 1)
    xdotool windowfocus "$console" key Return
}

start_quorlin "$program" 1 "$home" "$prefix" PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$bus" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QUORLIN_STAND_IN_RECORD="$record" QUORLIN_STAND_IN_HOLD="$release"
expect_status 'Vantrell 1.5 by zorbik: SELECT PHONE TYPE'

echo "flash: 3210 5.31 under wine, in xterm"
click 59 34   # the first version of the open 3210
expect_status 'Quorlin: READY TO FLASH'
click 360 139 # "FLASH!"
wait_long "the program's record" has_records 1
want_record="name=flash.exe
argc=1
arg1=00260000
cwd=Z:$(cd "$program" && pwd -P | tr / '\\')
end"
[ "$(tr -d '\r' <"$record")" = "$want_record" ] \
    || fail "the program was started otherwise: [$(cat "$record")], not [$want_record]"
[ "$(consoles)" -eq 1 ] || fail "the program has no console window of its own"

echo "while it runs: FLASH! and the default CREATE! are refused"
click 360 139
expect_status 'Quorlin: NOT DONE! FLASH.EXE IS STILL RUNNING!'
click 342 289
expect_status 'Quorlin: NOT DONE! FLASH.EXE IS STILL RUNNING!'
[ -f "$drive/nk_files/3210-531.fls" ] && [ -f "$drive/flasher/flash.exe" ] \
    || fail "the workspace was changed while the program ran"
# Nothing is to happen: a second program would have recorded itself within this second.
sleep 1
has_records 1 || fail "a second program was started while the first ran"

echo "its end: exit status 3, the console stays until Enter"
echo 3 >"$release"
# Its end reaches the window once wine has wound the program up: seconds on a busy machine.
wait_long "the status line of its end" status_is 'Quorlin: FLASH.EXE ENDED, EXIT STATUS 3'
# Nothing is to happen: a console that closed with its program would be gone within this.
sleep 0.5
[ "$(consoles)" -eq 1 ] || fail "the console closed when the program ended"
press_enter_in_console
wait_until "the console to close after Enter" no_console

echo "flash again: exit status 0"
rm -f "$release"
click 360 139
wait_long "the second record" has_records 2
echo 0 >"$release"
wait_long "the status line of its end" status_is 'Quorlin: FLASH.EXE ENDED, EXIT STATUS 0'
press_enter_in_console
wait_until "the console to close after Enter" no_console

echo "RUN!: a DOS flasher.com without a header"
click 342 359 # "RUN!"
if [ -x /usr/lib/wine/wine ] && command -v dosbox >/dev/null; then
    wait_long "flasher.com's end" status_is 'Quorlin: FLASHER.COM ENDED, EXIT STATUS 0'
    press_enter_in_console
    wait_until "the console to close after Enter" no_console
else
    expect_status 'Quorlin: NOT DONE! CAN'"'"'T START "C:\FLASHER\FLASHER.COM"!'
    [ "$(status_line --tooltip)" = 'Quorlin: NOT DONE! CAN'"'"'T START "C:\FLASHER\FLASHER.COM": IT NEEDS WINE32 (I386), WHICH IS NOT INSTALLED!' ] \
        || [ "$(status_line --tooltip)" = 'Quorlin: NOT DONE! CAN'"'"'T START "C:\FLASHER\FLASHER.COM": IT NEEDS DOSBOX, WHICH IS NOT INSTALLED!' ] \
        || fail "RUN! does not say why flasher.com cannot start: [$(status_line --tooltip)]"
    echo "(not run: wine32 (i386) and dosbox are needed for DOS programs and are not both installed)"
fi
[ "$(consoles)" -eq 0 ] || fail "a console is left open"
stop_quorlin

echo "PASSED"
