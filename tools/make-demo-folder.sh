#!/bin/sh
# Makes (or brings up to date) a demo program folder for Quorlin: firmware images, loader
# and boot images, configurations and a stand-in flashing tool, every file a short line of
# demo data of our own. Nothing here is a real firmware or a part of any real tool.
#
# Usage: tools/make-demo-folder.sh <target-folder>
#
# Safe to run again: the files are written afresh with the same contents, and a saved
# address table (cfg/efladr.txt) is left as the user saved it.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 <target-folder>" >&2
    exit 2
fi
target=$1
tools=$(cd "$(dirname "$0")" && pwd)
stand_in="$tools/stand-in-tool.sh"
if [ ! -f "$stand_in" ]; then
    echo "$0: the stand-in tool $stand_in is missing" >&2
    exit 1
fi

# Versions per model, as the image names write them (MMMM-VVV.fls). 3310 has more versions
# than an open header shows, so its scroll arrows appear; 5130 has the one version its
# address table entry names.
images="
3210 531 536 600
3310 324 402 406 418 419 423 424 435 502 510 579
5130 571
6210 301 304 408
7110 488 494 500
8890 502
"

# demo_file <path under the target> <what it stands for>
demo_file() {
    printf 'Quorlin demo data: %s\n' "$2" > "$target/$1"
}

mkdir -p "$target/flashe" "$target/cfg" "$target/flasher"

echo "$images" | while read -r model versions; do
    [ -n "$model" ] || continue
    for version in $versions; do
        dotted=$(printf '%s' "$version" | sed 's/^\(.\)/\1./')
        demo_file "flashe/$model-$version.fls" \
            "firmware image for model $model, version $dotted (not a real firmware)"
    done
    demo_file "cfg/$model.cfg" "flashing tool configuration for model $model (not a real configuration)"
done

for number in 1 2 3 4 5 6 7; do
    demo_file "cfg/l$number.bin" "loader image l$number (not a real loader)"
done
for number in 1 2; do
    demo_file "cfg/b$number.bin" "boot image b$number (not a real boot image)"
done
demo_file cfg/flasher.cfg "default flashing tool configuration (not a real configuration)"
demo_file cfg/info.txt "marker of a complete program folder"
demo_file flasher/alias.id "flashing tool alias list (not a real tool file)"

for program in flash.exe flasher.com; do
    cp "$stand_in" "$target/flasher/$program"
    chmod 755 "$target/flasher/$program"
done
