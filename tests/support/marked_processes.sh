# shellcheck shell=bash
# Sourced by the test command and the X sessions: the processes that carry a mark.

# Prints the process number of every running process whose environment holds the setting
# $1 (NAME=VALUE) exactly, one a line. A zombie has ended (its parent has yet to reap it) and
# is left out.
pids_with_mark() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ] || continue
        if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "$1"; then
            echo "$pid"
        fi
    done
}
