#!/usr/bin/env bash
# Renders the built-in demo twice (clean, and through Oxbloom at a characterful setting) and
# draws both side by side; prints the paths of the two WAV files and the picture.
#
#   tools/render/demo.sh RENDERER PLUGIN OUTPUT_FOLDER
#
# "Clean" is the demo signal itself (--dry), not Oxbloom at gentle settings: even at Age 0 and
# the lowest hiss and dust levels the plug-in still adds some noise, and the point of the
# picture is to show what Oxbloom changes.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 RENDERER PLUGIN OUTPUT_FOLDER" >&2
    exit 2
fi

renderer="$1"
plugin="$2"
out="$3"
mkdir -p "$out"

clean="$out/oxbloom-demo-clean.wav"
aged="$out/oxbloom-demo-aged.wav"
picture="$out/oxbloom-demo.png"

"$renderer" --quiet --demo --dry "$clean"
"$renderer" --quiet --plugin "$plugin" --demo "$aged" \
    --set Age=25 --set Input=6 --set "Hiss Volume=9" --set "Dust Volume=15" --set Movement=3
"$renderer" --quiet --picture "$picture" "$clean" "$aged" \
    --caption "Clean" --caption "Through Oxbloom: Age 25, Input +6, Hiss +9, Dust +15"

echo "Demo, clean:           $clean"
echo "Demo, through Oxbloom: $aged"
echo "Demo picture:          $picture"
