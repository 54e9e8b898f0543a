#!/usr/bin/env bash
# Cross-builds Oxbloom for 64-bit ARM Linux (aarch64) on an x86-64 Debian machine, into
# build-arm64/: the VST3 (Contents/aarch64-linux/), the LV2, the Standalone and oxbloom-render,
# with the factory presets. Installs the cross compiler, qemu and the :arm64 libraries first.
#   tools/scripts/build-arm64.sh [TARGET...]    only these targets instead, e.g. oxbloom_tests
# The programs the build runs (JUCE's LV2 data generator, the preset writers) and the tests run
# in qemu-aarch64: ctest --test-dir build-arm64. tools/scripts/package.sh --arm64 packages it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_add_arm64_architecture
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_PACKAGING_PACKAGES[@]}" \
    "${OXBLOOM_ARM64_PACKAGES[@]}"
oxbloom_use_ccache "$root"

build="$root/build-arm64"
# Installing and packaging (cpack) take the targets already built, not everything: the test
# command's arm64 step builds only what it runs, the package among it.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(all)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
for module in "$build"/source/Oxbloom_artefacts/Release/VST3/tessaly-oxbloom.vst3/Contents/*/tessaly-oxbloom.so; do
    if [ -f "$module" ]; then
        echo "$module: $(readelf -h "$module" | sed -n 's/^ *Machine: *//p')"
    fi
done
