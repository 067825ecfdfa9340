# shellcheck shell=bash disable=SC2154,SC2034
# Sourced by bash scripts that run the real quorlin window under Xvfb: the end-to-end test
# and the screenshot script. The caller sets work (a temporary folder it removes), quorlin,
# probe (the screen_probe binary) and may set failure_logs, the logs that fail shows;
# cleanup_session ends what these functions started.

title='Quorlin 1.5 by zorbik'
xvfb_pid=
quorlin_pid=
bus_pid=

# The mark every long-lived process of the session carries in its environment, so that also
# those that leave its process group (the consoles quorlin starts in sessions of their own,
# their terminals, wine's server) are found and ended.
session_mark="QUORLIN_E2E_SESSION=$work"
# The marks a process started with a clean environment (env -i) is given: the session's, and
# the test run's that scripts/test.sh looks for afterwards.
session_marks=("$session_mark")
# shellcheck source=SCRIPTDIR/../support/marked_processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/marked_processes.sh"
[ -z "${QUORLIN_TEST_RUN:-}" ] || session_marks+=("QUORLIN_TEST_RUN=$QUORLIN_TEST_RUN")

failure_logs=("$work/quorlin.log")

# What the session's programs put in a temporary folder goes into the session's own folder,
# and with it. A program started with a clean environment (env -i) is given it too: wine keeps
# its server's socket below it, and a wine looking below another would start a second server
# for the same prefix, with a registry of its own.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"

# Ends the test as failed, with what the session's logs hold.
fail() {
    echo "FAILED: $*" >&2
    for log in "${failure_logs[@]}"; do
        if [ -s "$log" ]; then
            echo "--- $log:" >&2
            cat "$log" >&2
        fi
    done
    exit 1
}

# Ends the test as skipped (ctest's SKIP_RETURN_CODE).
skip() {
    echo "SKIPPED: $*"
    exit 77
}

cleanup_session() {
    [ -z "$quorlin_pid" ] || kill "$quorlin_pid" 2>/dev/null || true
    end_marked_processes
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}

# Ends every process with the session's mark outside the script's own process group (its own
# jobs, quorlin and Xvfb, cleanup_session ends itself), each with its process group; again
# while any is left (one may have started another meanwhile), for a few seconds at most.
end_marked_processes() {
    local own_group pid group found
    own_group=$(ps -o pgid= -p $$ | tr -d ' ')
    for _ in $(seq 50); do
        found=
        for pid in $(pids_with_mark "$session_mark"); do
            group=$(ps -o pgid= -p "$pid" | tr -d ' ')
            if [ -z "$group" ] || [ "$group" = "$own_group" ]; then
                continue
            fi
            found=1
            kill -KILL -- "-$group" 2>/dev/null || true
        done
        [ -n "$found" ] || return 0
        sleep 0.1
    done
}

# Starts a session bus of the session's own and sets bus to its address; the accessibility bus
# starts on it when the window asks for it. Its socket is in the session's folder: the standard
# session configuration would put it in /tmp, where it outlives the bus ended at the close.
# With a home and runtime folder of its own, the accessibility bus puts its socket there, not
# in the home of whoever runs the test.
start_session_bus() {
    mkdir -p "$work/bus-home" "$work/runtime"
    chmod 700 "$work/runtime"
    env "$session_mark" HOME="$work/bus-home" XDG_RUNTIME_DIR="$work/runtime" \
        dbus-daemon --session --address="unix:path=$work/session-bus" --fork --print-address=3 --print-pid=4 \
        3>"$work/bus-address" 4>"$work/bus-pid" \
        || fail "the session bus could not start"
    wait_until "the session bus" test -s "$work/bus-pid"
    bus_pid=$(head -n 1 "$work/bus-pid")
    bus=$(head -n 1 "$work/bus-address")
    [ -n "$bus" ] || fail "the session bus gave no address"
}

# Starts Xvfb on a display it picks itself and exports DISPLAY once a client is served there.
# Returns 1, with Xvfb's complaint in $work/xvfb.log, when there is no Xvfb or it cannot start.
start_xvfb() {
    mkdir -p "$work/runtime" "$work/probe-home"
    chmod 700 "$work/runtime"
    local tool
    for tool in Xvfb xdpyinfo; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool is not installed" >"$work/xvfb.log"
            return 1
        fi
    done
    # Xvfb writes the display's number once it listens. Without -noreset it would reset each
    # time its last client leaves (a probe, xdotool), refusing whoever connects meanwhile.
    env "$session_mark" Xvfb -displayfd 3 -noreset -screen 0 1920x1200x24 -nolisten tcp \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 300); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    # A real client's answer, not the number alone, says that clients are served.
    for _ in $(seq 300); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY did not answer within 30 seconds" >>"$work/xvfb.log"
    return 1
}

# wait_up_to <seconds> <what> <command...>: polls the command until it succeeds, up to the
# seconds given.
wait_up_to() {
    local tenths=$(($1 * 10)) what=$2
    shift 2
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@" || fail "timed out waiting for $what"
}

# wait_until <what> <command...>: the window runs each action on its one thread, so its
# effects are polled for, up to 15 seconds.
wait_until() {
    wait_up_to 15 "$@"
}

# The probe reads the screen's own pixels, so it runs unscaled.
run_probe() {
    env -i DISPLAY="$DISPLAY" HOME="$work/probe-home" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$probe" "$@"
}

# screen_colours <x,y>...: "x,y #rrggbb" per screen pixel.
screen_colours() {
    run_probe colours "$@"
}

# save_window <file>: the window's client area as a PNG image.
save_window() {
    run_probe save "$1" "$origin_x" "$origin_y" "$window_width" "$window_height"
}

# start_quorlin <program-folder> <scale> <home> <wine-prefix> [NAME=VALUE...]
# Starts quorlin from another folder with the program folder named on its command line, a
# home, a Wine prefix and a PATH without programs of its own, so no terminal is found: the
# tool it starts runs detached and prints to quorlin's console, $work/quorlin.log. Waits until the window is painted, gives it the
# focus as a window manager would, and sets window_id, origin_x, origin_y, window_width,
# window_height (screen pixels) and scale.
start_quorlin() {
    local program=$1 home=$3 prefix=$4
    scale=$2
    shift 4
    mkdir -p "$home" "$work/no-programs"
    xdotool mousemove 0 0
    (cd "$home" && exec env -i "${session_marks[@]}" HOME="$home" PATH="$work/no-programs" DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$TMPDIR" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        LANG=C.UTF-8 WINEPREFIX="$prefix" "$@" "$quorlin" "$program") >"$work/quorlin.log" 2>&1 &
    quorlin_pid=$!
    wait_until "the window \"$title\"" window_shown
    local geometry
    geometry=$(xwininfo -id "$window_id")
    origin_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
    origin_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
    window_width=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
    window_height=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
    xdotool windowfocus "$window_id"
    wait_until "the window to be painted" status_line_painted
}

window_shown() {
    kill -0 "$quorlin_pid" 2>/dev/null || fail "quorlin ended at start"
    window_id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$window_id" ]
}

# The status line's left end shows its colour once the window is painted.
status_line_painted() {
    [ "$(screen_colours "$((origin_x + 132 * scale)),$((origin_y + 9 * scale))" | cut -d' ' -f2)" \
        = '#5b81ff' ]
}

stop_quorlin() {
    kill "$quorlin_pid"
    wait "$quorlin_pid" 2>/dev/null || true
    quorlin_pid=
}

# click <x> <y>: a left click at a point of the window's client area, in unscaled pixels.
# expect_flash_started ADDRESS: the stand-in's record ($record) says that flash.exe was started
# with ADDRESS as its one argument, in the program folder ($program).
expect_flash_started() {
    local want="name=flash.exe
argc=1
arg1=$1
cwd=$(cd "$program" && pwd -P)
end"
    [ "$(grep -v '^pid=' "$record")" = "$want" ] \
        || fail "the stand-in was started otherwise: $(cat "$record"), not $want"
}

click() {
    xdotool mousemove "$((origin_x + $1 * scale))" "$((origin_y + $2 * scale))" click 1
}
