#!/usr/bin/env bash
# A cross build's LV2 bundle holds the native build's Turtle data. The cross-built module, loaded
# by JUCE's data writer in the emulator and corrected as a native build corrects it, must give
# the same data.
#   cross_data.sh BUNDLE WRITER LICENCE -- EMULATOR...
set -euo pipefail
bundle="$1" writer="$2" licence="$3"
shift 4
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cp "$bundle"/*.so "$scratch/"
"$@" "$writer" "$scratch/$(basename "$bundle"/*.so)"
cmake -DBUNDLE="$scratch" -DLICENSE="$licence" \
    -P "$(dirname "$(realpath "$0")")/../../cmake/FixLv2Data.cmake"
for data in "$bundle"/*.ttl; do
    diff "$data" "$scratch/$(basename "$data")"
done
echo "the cross-built module writes the LV2 data its bundle holds"
