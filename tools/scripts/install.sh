#!/usr/bin/env bash
# Installs the build dependencies, builds the Release plug-in (the install preset), installs the
# VST3 into ~/.vst3 and the LV2 into ~/.lv2 with their factory presets, shows what a host sees
# when it scans the installed VST3, and renders the built-in demo through it (two WAV files and a
# picture of both) and through every factory preset (one picture).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}"
oxbloom_build_environment "$root"
(cd "$root" && cmake --workflow --preset install)

build="$root/build-release"
artefacts="$build/source/Oxbloom_artefacts/Release"
install_bundle() {
    local bundle="$1" folder="$2"
    mkdir -p "$folder"
    rm -rf "${folder:?}/$(basename "$bundle")"
    cp -r "$bundle" "$folder/"
    echo "Installed $folder/$(basename "$bundle")"
}
install_bundle "$artefacts/VST3/tessaly-oxbloom.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/tessaly-oxbloom.lv2" "$HOME/.lv2"
install_bundle "$build/presets/lv2/tessaly-oxbloom-presets.lv2" "$HOME/.lv2"

# VST3 hosts list the presets in this standard folder by file name.
vst3_presets="$HOME/.vst3/presets/Tessaly DSP/Oxbloom"
mkdir -p "$vst3_presets"
cp "$build/presets/vst3/"*.vstpreset "$vst3_presets/"
echo "Installed $(ls "$build/presets/vst3" | wc -l) factory presets into $vst3_presets"
echo "Standalone application: $artefacts/Standalone/tessaly-oxbloom"
echo
"$build/tools/host/oxbloom-host" scan "$HOME/.vst3/tessaly-oxbloom.vst3"
echo
"$root/tools/render/demo.sh" "$build/tools/render/oxbloom-render" "$HOME/.vst3/tessaly-oxbloom.vst3" \
    "$build/demo"
"$build/tools/render/oxbloom-render" --plugin "$HOME/.vst3/tessaly-oxbloom.vst3" \
    --presets-picture "$build/demo/oxbloom-presets.png"
