#!/usr/bin/env bash
# Builds the Release plug-in and its packages: build-release/tessaly-oxbloom_VERSION_amd64.deb
# and a .tar.gz of the same tree, then shows what lintian says about the .deb.
#   tools/scripts/package.sh --arm64   the same for 64-bit ARM, from the aarch64 cross build:
#                                      build-arm64/tessaly-oxbloom_VERSION_arm64.deb and .tar.gz
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

if [ "${1:-}" = "--arm64" ]; then
    "$root/tools/scripts/build-arm64.sh"
    build="$root/build-arm64"
    (cd "$build" && cpack)
    lintian "$build"/tessaly-oxbloom_*_arm64.deb || true
    ls -l "$build"/tessaly-oxbloom_*_arm64.*
    exit 0
fi

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_PACKAGING_PACKAGES[@]}"
oxbloom_use_ccache "$root"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOXBLOOM_BUILD_TESTS=OFF -DOXBLOOM_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
cmake --build "$build" --target package
lintian "$build"/tessaly-oxbloom_*_amd64.deb || true
ls -l "$build"/tessaly-oxbloom_*_amd64.*
