#!/usr/bin/env bash
# Cross-builds Oxbloom for Windows x64 on a Debian machine, into build-windows/: the VST3
# (tessaly-oxbloom.vst3/Contents/x86_64-win/), the Standalone (tessaly-oxbloom.exe),
# oxbloom-render.exe and oxbloom-host.exe, the factory presets, the installer and the zip
# (windows-package/). Installs MinGW-w64, Wine, nasm, Xvfb and NSIS first, and builds the static
# libraries once (tools/scripts/build-windows-deps.sh; kept in OXBLOOM_WINDOWS_DEPS, by default
# ~/.cache/tessaly-oxbloom/mingw64).
#   tools/scripts/build-windows.sh [TARGET...]    only these targets instead, e.g. oxbloom_tests
# Set OXBLOOM_LINUX_BUILD to a Linux build tree (build-tests) to add the tests that exchange
# states with it. The programs the build and the tests run go through Wine (cmake/wine-run.sh):
# ctest --test-dir build-windows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages cmake make pkg-config ccache juce-modules-source \
    "${OXBLOOM_WINDOWS_PACKAGES[@]}"
oxbloom_use_ccache "$root"

deps="${OXBLOOM_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/tessaly-oxbloom/mingw64}"
"$root/tools/scripts/build-windows-deps.sh" "$deps"

build="$root/build-windows"
# pkg-config is asked again on every run: rebuilt libraries may link differently.
cmake -S "$root" -B "$build" -U '__pkg_config_checked_*' -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" -DOXBLOOM_WINDOWS_DEPS="$deps" \
    -DOXBLOOM_FORMATS="VST3;Standalone" -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF \
    -DOXBLOOM_LINUX_BUILD="${OXBLOOM_LINUX_BUILD:-}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(all)
fi
# Wine runs what the build runs (the test lists, the factory presets) in the build tree's prefix.
"$root/cmake/wine-run.sh" --session "$build/wine" \
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
for module in "$build"/source/Oxbloom_artefacts/Release/VST3/tessaly-oxbloom.vst3/Contents/*/tessaly-oxbloom.vst3; do
    if [ -f "$module" ]; then
        echo "$module: $(x86_64-w64-mingw32-objdump -f "$module" | sed -n 's/^architecture: *\([^,]*\).*/\1/p')"
    fi
done
