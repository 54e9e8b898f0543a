#!/usr/bin/env bash
# Cross-builds Oxbloom for 64-bit ARM Linux (aarch64) on an x86-64 Debian machine, into
# build-arm64/ (the arm64 preset): the VST3 (Contents/aarch64-linux/), the LV2, the Standalone and
# oxbloom-render. It packages the factory presets, LV2 data and manual page that the native
# release tree writes, so it builds what of that tree it needs first. Installs the cross
# compiler, qemu and the :arm64 libraries first.
#   tools/scripts/build-arm64.sh      then: ctest --preset arm64 (in qemu)
# tools/scripts/package.sh --arm64 packages it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_add_arm64_architecture
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_PACKAGING_PACKAGES[@]}" \
    "${OXBLOOM_ARM64_PACKAGES[@]}"
oxbloom_build_environment "$root"
cd "$root"
cmake --preset release
cmake --build --preset native-files
cmake --preset arm64
cmake --build --preset arm64
