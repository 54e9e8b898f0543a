#!/usr/bin/env bash
# Captures the built VST3's editor through the project's host in a fresh X server: once with
# default settings and no audio, once with other settings while a loud signal plays.
#   capture_screenshots.sh XVFB_RUN HOST BUNDLE OUT    (XVFB_RUN: tools/scripts/xvfb-run.sh)
set -euo pipefail
xvfb_run="$1"
host="$2"
bundle="$3"
out="$4"
mkdir -p "$out"
rm -f "$out"/*.png
run() { "$xvfb_run" "$host" "$@"; }
run screenshot "$bundle" "$out/defaults-silent.png"
run screenshot "$bundle" "$out/settings-loud.png" 2.0 \
    Input=12 Output=6 Age=12 "Hiss Volume=-10" "Dust Volume=20" Movement=7.5 Mono=On Mix=60
