#!/usr/bin/env bash
# Writes the factory presets again, as the build does, and compares them byte for byte with the
# files the build wrote: regenerating them must give the same files.
#   regenerate.sh OXBLOOM_RENDER OXBLOOM_LV2_PRESETS BUILT_PRESETS_FOLDER
set -euo pipefail
render="$1" lv2_presets="$2" built="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$render" --quiet --export-presets "$scratch/vst3"
"$lv2_presets" "$scratch/lv2/tessaly-oxbloom-presets.lv2"
diff -r "$built/vst3" "$scratch/vst3"
diff -r "$built/lv2" "$scratch/lv2"
echo "the factory presets regenerate byte for byte"
