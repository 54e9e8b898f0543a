#!/usr/bin/env bash
# A cross build packages the factory presets, and on Linux the renderer's manual page, that the
# native build wrote. Its own programs, run in its emulator, must write the same presets byte for
# byte, and its renderer must print the --help the manual page was written from.
#   writes_what_it_packages.sh PRESETS_FOLDER RENDER [--lv2-presets WRITER]
#                              [--help-of NATIVE_RENDER] -- EMULATOR...
set -euo pipefail
built="$1" render="$2"
shift 2
lv2_presets="" native_render=""
while [ "$1" != -- ]; do
    case "$1" in
        --lv2-presets) lv2_presets="$2" ;;
        --help-of) native_render="$2" ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
shift
emulator=("$@")
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"${emulator[@]}" "$render" --quiet --export-presets "$scratch/vst3"
diff -r "$built/vst3" "$scratch/vst3"
if [ -n "$lv2_presets" ]; then
    "${emulator[@]}" "$lv2_presets" "$scratch/lv2/tessaly-oxbloom-presets.lv2"
    diff -r "$built/lv2" "$scratch/lv2"
fi
echo "the cross-built plug-in writes the native build's factory presets byte for byte"

if [ -n "$native_render" ]; then
    diff <("$native_render" --help) <("${emulator[@]}" "$render" --help | tr -d '\r')
    echo "the cross-built renderer's --help is the native one's"
fi
