#!/bin/sh
# Stand-in for the flashing tool, for the demo and the tests: installed as flash.exe and
# flasher.com, it flashes nothing and only shows how it was started.
#
# When QUORLIN_STAND_IN_RECORD names a file, each start appends one record to it:
#   name=flash.exe
#   argc=1
#   arg1=00260000
#   cwd=/home/u/quorlin
#   pid=1234
#   end
# (argc=0 and no arg lines for a start without arguments.) For the tests, it then waits while
# QUORLIN_STAND_IN_HOLD names a file that is not there yet (in a folder that still is), and
# ends with the exit status written in that file (0 without one).

name=${0##*/}

command_line="c:\\flasher\\$name"
for argument in "$@"; do
    command_line="$command_line $argument"
done

echo "Quorlin demo stand-in: this is not the real flashing tool; nothing is flashed."
printf 'Started as: %s\n' "$command_line"
printf 'Arguments: %d\n' "$#"
number=0
for argument in "$@"; do
    number=$((number + 1))
    printf '  %d: [%s]\n' "$number" "$argument"
done
folder=$(pwd -P)
printf 'Working folder: %s\n' "$folder"

if [ -n "${QUORLIN_STAND_IN_RECORD:-}" ]; then
    record="name=$name
argc=$#
"
    number=0
    for argument in "$@"; do
        number=$((number + 1))
        record="${record}arg$number=$argument
"
    done
    record="${record}cwd=$folder
pid=$$
end
"
    # One write, so that a reader never sees half a record.
    printf '%s' "$record" >> "$QUORLIN_STAND_IN_RECORD"
fi

status=0
if [ -n "${QUORLIN_STAND_IN_HOLD:-}" ]; then
    # A hold whose folder has gone is never released: the test that held it has ended.
    while [ ! -e "$QUORLIN_STAND_IN_HOLD" ] && [ -d "$(dirname "$QUORLIN_STAND_IN_HOLD")" ]; do
        sleep 0.05
    done
    read -r status < "$QUORLIN_STAND_IN_HOLD" || true
fi
exit "${status:-0}"
