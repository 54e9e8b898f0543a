#!/usr/bin/env bash
# The Windows renderer renders its built-in demo through the Windows VST3, twice, to the same bytes.
#   render_demo.sh EMULATOR RENDERER BUNDLE FOLDER
set -euo pipefail
emulator="$1" renderer="$2" bundle="$3" folder="$4"
rm -rf "$folder"
mkdir -p "$folder"
for take in 1 2; do
    "$emulator" "$renderer" --plugin "$bundle" --demo "$folder/demo-$take.wav" | tee "$folder/out-$take.txt"
    grep -q "through Oxbloom" "$folder/out-$take.txt" || { echo "take $take was not processed"; exit 1; }
done
# Six seconds of stereo at 48 kHz in 24 bits is 1.7 MB.
size="$(stat -c %s "$folder/demo-1.wav")"
[ "$size" -gt 1500000 ] || { echo "the demo is $size bytes, too short"; exit 1; }
cmp "$folder/demo-1.wav" "$folder/demo-2.wav" || { echo "two renders of the demo differ"; exit 1; }
echo "the demo rendered through the Windows VST3: $size bytes, the same twice"
