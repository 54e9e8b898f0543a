#!/usr/bin/env bash
# Installs the build dependencies, builds the Release plug-in, installs it into ~/.vst3 and
# shows what a host sees when it scans the installed bundle.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOXBLOOM_BUILD_TESTS=OFF -DOXBLOOM_BUILD_BENCH=OFF
cmake --build "$build" --target Oxbloom_VST3 oxbloom-host -j "$(nproc)"

bundle="$build/source/Oxbloom_artefacts/Release/VST3/tessaly-oxbloom.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/tessaly-oxbloom.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/tessaly-oxbloom.vst3"
echo
"$build/tools/host/oxbloom-host" scan "$HOME/.vst3/tessaly-oxbloom.vst3"
