#!/usr/bin/env bash
# End-to-end run of the real quorlin with a real Windows console program of ours as the
# flashing tool, under Debian's wine, in a real terminal window (xterm), on Xvfb with a fresh
# home and Wine prefix. The status line is read as screen readers read it, through AT-SPI on
# a session bus of its own. It flashes 3210 5.31 and checks what the program received, that a
# second FLASH! and the default CREATE! are refused while it runs, that the status line tells
# its end and exit status, and that its console stays until Enter is pressed in it, and that the
# program's COM port, mapped with --port onto a pseudo-terminal of the test's, reaches the far side;
# that a console killed while another Wine program of ours runs in the prefix leaves nothing that
# says the tool still runs, and that the port moved to another device meanwhile takes effect at
# once; then RUN! on a DOS flasher.com of ours without a header in DOSBox, keys typed while it
# runs, with its errorlevel on the status line as soon as it ends, while its last screen stays
# until a key is pressed in DOSBox's window and RUN! starts it again, where dosbox is installed.
#
# Usage: wine_session.sh <quorlin> <screen_probe> <make-demo-folder.sh> <console_recorder.exe> <desktop_probe.py>
#                       [<console_recorder32.exe>]
# With the 32-bit build of the program (MinGW's i686 compiler) and the 32-bit Wine, it also
# flashes with a 32-bit flash.exe.
# Exits 77 (skipped) when something it needs cannot run on this machine, and says what.
set -euo pipefail

quorlin=$1
probe=$2
make_demo=$3
recorder=$4
desktop_probe=$5
recorder32=${6:-}

work=$(mktemp -d)
cable_pids=()
# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "$0")/x_session.sh"
end_session() {
    for pid in "${cable_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    # Wine's server stays a few seconds after its last program, and starts its services
    # while it runs: it is ended first, with them, and the prefix goes with it.
    WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    cleanup_session
    rm -rf "$work"
}
trap end_session EXIT

failure_logs=("$work/quorlin.log" "$work/home/.local/state/quorlin/tool-output.log")

for tool in wine xterm xdotool xwininfo dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh test)"
done
[ -s "$recorder" ] || skip "the Windows test program was not built: no MinGW compiler (gcc-mingw-w64-x86-64)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
start_xvfb || skip "Xvfb could not start: $(cat "$work/xvfb.log")"

start_session_bus

program="$work/program"
"$make_demo" "$program"
cp "$recorder" "$program/flasher/flash.exe"
# A DOS .com has no header: these bytes make the file RUNNING in the folder it starts in, wait
# 36 timer ticks (about 2 s) and exit with errorlevel 5:
#   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / jc wait / mov bx,ax / mov ah,3Eh / int 21h
#   wait: mov ah,0 / int 1Ah / mov bx,dx / again: mov ah,0 / int 1Ah / sub dx,bx / cmp dx,36 / jb again
#   mov ax,4C05h / int 21h / name: "RUNNING",0
printf '%b' '\0264\0074\0061\0311\0272\0047\0001\0315\0041\0162\0006\0211\0303\0264\0076\0315\0041' \
    '\0264\0000\0315\0032\0211\0323\0264\0000\0315\0032\0051\0332\0203\0372\0044\0162\0365' \
    '\0270\0005\0114\0315\0041RUNNING\0000' >"$program/flasher/flasher.com"
home="$work/home"
prefix="$work/wine"
drive="$prefix/drive_c"
record="$work/record"
release="$work/release"

status_line() {
    env -i DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$work/probe-home" \
        /usr/bin/python3 "$desktop_probe" status "$@" 2>/dev/null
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

# The phone cable: a pseudo-terminal of our own stands in for the phone's serial device; its far
# side keeps what arrives. The port is one that Wine puts on no device here unless it is
# mapped (COMn is /dev/ttyS<n-1> to Wine), so that no real serial device is ever opened.
com=
for n in 5 6 7 8 9; do
    if [ ! -e "/dev/ttyS$((n - 1))" ]; then
        com=COM$n
        break
    fi
done
[ -n "$com" ] || skip "every COM port Wine maps here is a real serial device (/dev/ttyS4 to /dev/ttyS8)"
# start_cable <file>: a pseudo-terminal of our own, whose far side keeps in <file> what arrives;
# its device's path in <file>.device.
start_cable() {
    /usr/bin/python3 -c '
import os, sys, time, tty
far, near = os.openpty()
tty.setraw(near)
open(sys.argv[1] + ".device", "w").write(os.ttyname(near))
received = b""
while True:
    received += os.read(far, 256)
    with open(sys.argv[1], "wb") as out:
        out.write(received)
' "$1" &
    cable_pids+=($!)
    wait_until "the cable's far side" test -s "$1.device"
}
cable="$work/cable"
start_cable "$cable"
device=$(cat "$cable.device")
mapped=$(cd "$work" && env -i HOME="$home" WINEPREFIX="$prefix" TMPDIR="$TMPDIR" PATH=/usr/bin:/bin "$quorlin" --port "$com=$device" --ports) \
    || fail "--port $com=$device was not taken"
[ "$mapped" = "COM ports of the tool on drive C ($drive): $com on $device" ] \
    || fail "--ports says [$mapped]"

start_quorlin "$program" 1 "$home" "$prefix" PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$bus" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QUORLIN_STAND_IN_RECORD="$record" QUORLIN_STAND_IN_HOLD="$release" \
    QUORLIN_STAND_IN_COM="$com"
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
com=ok
end"
[ "$(tr -d '\r' <"$record")" = "$want_record" ] \
    || fail "the program was started otherwise: [$(cat "$record")], not [$want_record]"
[ "$(consoles)" -eq 1 ] || fail "the program has no console window of its own"
[ "$(xdotool getwindowname "$(xdotool search --class XTerm | head -n 1)")" = "FLASH.EXE 00260000 - Quorlin" ] \
    || fail "the console is titled [$(xdotool getwindowname "$(xdotool search --class XTerm | head -n 1)")]"
cable_got() {
    grep -q "QUORLIN-CABLE 00260000" "$cable" 2>/dev/null
}
wait_until "the program's line on the cable's far side" cable_got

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

echo "its console killed while another Wine program of ours runs in the prefix"
# Wine's server and services start anew with the next flash, and outlive its tool.
WINEPREFIX="$prefix" timeout 120 wineserver -w || true
rm -f "$release"
click 360 139
wait_long "the third record" has_records 3
mkdir -p "$drive/other"
cp "$recorder" "$drive/other/other.exe"
(cd "$work" && exec env -i "${session_marks[@]}" HOME="$home" WINEPREFIX="$prefix" PATH=/usr/bin:/bin \
    DISPLAY="$DISPLAY" WINEDEBUG=-all QUORLIN_STAND_IN_RECORD="$work/other-record" \
    QUORLIN_STAND_IN_HOLD="$work/other-release" wine 'c:\other\other.exe') >"$work/other.log" 2>&1 &
other_pid=$!
other_runs() {
    grep -q '^end' "$work/other-record" 2>/dev/null
}
wait_long "the other Wine program" other_runs
console=
for pid in $(pids_with_mark "$session_mark"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != quorlin-console ] || console=$pid
done
[ -n "$console" ] || fail "the tool's console was not found"
kill -KILL "$console"
echo 4 >"$release"
end_told() {
    case "$(status_line)" in
    'Quorlin: FLASH.EXE ENDED'*) return 0 ;;
    esac
    return 1
}
wait_long "the status line of its end" end_told
kill -0 "$other_pid" 2>/dev/null || fail "the other Wine program ended with the tool"
wait_until "the killed console's window to close" no_console

echo "its COM port moved to another cable while the other Wine program runs: at once"
cable2="$work/cable2"
start_cable "$cable2"
device2=$(cat "$cable2.device")
mapped=$(cd "$work" && env -i HOME="$home" WINEPREFIX="$prefix" PATH=/usr/bin:/bin "$quorlin" --port "$com=$device2") \
    || fail "--port $com=$device2 was not taken"
[ "$mapped" = "COM ports of the tool on drive C ($drive): $com on $device2" ] || fail "--port says [$mapped]"
first_cable_lines=$(grep -c "QUORLIN-CABLE" "$cable")
rm -f "$release"
click 360 139
wait_long "the fourth record" has_records 4
tail -n 7 "$record" | grep -qx 'com=ok' || fail "the program did not reach $com: [$(tail -n 7 "$record")]"
cable2_got() {
    grep -q "QUORLIN-CABLE 00260000" "$cable2" 2>/dev/null
}
wait_until "the program's line on the new cable" cable2_got
[ "$(grep -c "QUORLIN-CABLE" "$cable")" = "$first_cable_lines" ] || fail "the old cable got the program's line"
echo 0 >"$release"
wait_long "the status line of its end" status_is 'Quorlin: FLASH.EXE ENDED, EXIT STATUS 0'
press_enter_in_console
wait_until "the console to close after Enter" no_console
echo 0 >"$work/other-release"

if [ -s "$recorder32" ] && [ -x /usr/lib/wine/wine ]; then
    echo "flash with a 32-bit flash.exe, in the prefix made with the 32-bit Wine"
    cp "$recorder32" "$drive/flasher/flash.exe"
    rm -f "$release"
    click 360 139
    wait_long "the 32-bit program's record" has_records 5
    echo 6 >"$release"
    wait_long "the status line of its end" status_is 'Quorlin: FLASH.EXE ENDED, EXIT STATUS 6'
    press_enter_in_console
    wait_until "the console to close after Enter" no_console
    tail -n 7 "$record" | grep -qx 'com=ok' || fail "the 32-bit program did not reach $com: [$(tail -n 7 "$record")]"
else
    echo "(not run: the 32-bit flash needs MinGW's i686 compiler and the 32-bit Wine)"
fi

echo "RUN!: a DOS flasher.com of ours in DOSBox, keys typed while it runs"
dosbox_windows() {
    xdotool search --onlyvisible --class dosbox 2>/dev/null | wc -l
}
has_dosbox_window() {
    [ "$(dosbox_windows)" -ge 1 ]
}
two_dosbox_windows() {
    [ "$(dosbox_windows)" -eq 2 ]
}
no_dosbox_window() {
    [ "$(dosbox_windows)" -eq 0 ]
}
# A key in each DOSBox window, as the user would press it; again while any is left, since a key
# pressed before the last screen asks for one is dropped with those typed during the run.
close_dosbox_windows() {
    local window
    for _ in $(seq 100); do
        no_dosbox_window && return 0
        for window in $(xdotool search --onlyvisible --class dosbox 2>/dev/null); do
            xdotool windowfocus "$window" key space 2>/dev/null || true
        done
        sleep 0.3
    done
    fail "DOSBox's windows did not close after a key"
}
click 342 359 # "RUN!"
if command -v dosbox >/dev/null; then
    wait_long "DOSBox's window" has_dosbox_window
    wait_long "the DOS tool to run" test -e "$program/RUNNING"
    xdotool windowfocus "$(xdotool search --onlyvisible --class dosbox | head -n 1)" \
        key --delay 20 a b c Return space x y z Return space
    [ "$(status_line)" != 'Quorlin: FLASHER.COM ENDED, EXIT STATUS 5' ] \
        || fail "the DOS tool ended before the keys were typed into it"
    wait_long "the status line of its end" status_is 'Quorlin: FLASHER.COM ENDED, EXIT STATUS 5'
    # Nothing is to happen: a last screen closed by the keys typed would be gone within this.
    sleep 1
    has_dosbox_window || fail "the keys typed while the DOS tool ran closed its last screen"
    echo "while its last screen stays: RUN! starts it again"
    rm "$program/RUNNING"
    click 342 359
    wait_long "a second DOSBox window" two_dosbox_windows
    wait_long "the DOS tool to run again" test -e "$program/RUNNING"
    wait_long "the status line of the second end" status_is 'Quorlin: FLASHER.COM ENDED, EXIT STATUS 5'
    close_dosbox_windows
else
    expect_status 'Quorlin: NOT DONE! FLASHER.COM NEEDS DOSBOX!'
    [ "$(status_line --tooltip)" = 'Quorlin: NOT DONE! FLASHER.COM NEEDS DOSBOX: DOSBOX, WHICH RUNS DOS PROGRAMS, IS NOT INSTALLED!' ] \
        || fail "RUN! does not say why flasher.com cannot start: [$(status_line --tooltip)]"
    echo "(not run: dosbox is needed for DOS programs and is not installed)"
fi
[ "$(consoles)" -eq 0 ] || fail "a console is left open"
stop_quorlin

echo "the cable's mapping removed: Wine's own default holds again"
port_in_prefix() {
    WINEPREFIX="$prefix" WINEDEBUG=-all wine reg query 'HKLM\Software\Wine\Ports' /v "$com" 2>/dev/null \
        | grep -q "$com.*$device2"
}
port_in_prefix || fail "$com was not mapped in the Wine prefix"
mapped=$(cd "$work" && env -i HOME="$home" WINEPREFIX="$prefix" TMPDIR="$TMPDIR" PATH=/usr/bin:/bin "$quorlin" --port "$com=" --ports) \
    || fail "--port $com= was not taken"
[ "$mapped" = "COM ports of the tool on drive C ($drive): none" ] || fail "--ports says [$mapped]"
! port_in_prefix || fail "$com is still mapped in the Wine prefix"
[ ! -L "$prefix/dosdevices/$(tr '[:upper:]' '[:lower:]' <<<"$com")" ] || fail "Wine's link of $com stays"

echo "PASSED"
