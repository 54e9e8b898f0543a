#!/usr/bin/env bash
# Cross-builds Oxbloom for Windows x64 on a Debian machine, into build-windows/ (the windows
# preset): the VST3 (tessaly-oxbloom.vst3/Contents/x86_64-win/), the Standalone
# (tessaly-oxbloom.exe), oxbloom-render.exe and oxbloom-host.exe, the factory presets, the
# installer and the zip (windows-package/). Installs MinGW-w64, Wine, nasm, Xvfb and NSIS first,
# builds the static libraries once (tools/scripts/build-windows-deps.sh, into
# OXBLOOM_WINDOWS_DEPS) and the native release tree's presets, which it packages.
#   tools/scripts/build-windows.sh
#   cmake/wine-run.sh --session build-windows/wine ctest --preset windows
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_WINDOWS_PACKAGES[@]}"
oxbloom_build_environment "$root"
oxbloom_use_windows_deps
"$root/tools/scripts/build-windows-deps.sh"
cd "$root"
cmake --preset release
cmake --build --preset native-files
cmake --preset windows
cmake --build --preset windows
