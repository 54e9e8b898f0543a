#!/usr/bin/env bash
# Builds the Release plug-in and its packages: build-release/tessaly-oxbloom_VERSION_amd64.deb
# and a .tar.gz of the same tree, then shows what lintian says about the .deb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_PACKAGING_PACKAGES[@]}"
oxbloom_use_ccache "$root"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOXBLOOM_BUILD_TESTS=OFF -DOXBLOOM_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
cmake --build "$build" --target package
lintian "$build"/tessaly-oxbloom_*_amd64.deb || true
ls -l "$build"/tessaly-oxbloom_*_amd64.*
