#!/usr/bin/env bash
# Builds the Release plug-in and its packages, then shows what lintian says about the .deb:
#   tools/scripts/package.sh            build-release/tessaly-oxbloom_VERSION_amd64.deb and .tar.gz
#   tools/scripts/package.sh --arm64    build-arm64/tessaly-oxbloom_VERSION_arm64.deb and .tar.gz,
#                                       cross-built by tools/scripts/build-arm64.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

case "${1:-}" in
    "")
        arch=amd64 build="$root/build-release" preset=package
        oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_PACKAGING_PACKAGES[@]}"
        ;;
    --arm64)
        arch=arm64 build="$root/build-arm64" preset=arm64-package
        "$root/tools/scripts/build-arm64.sh"
        ;;
    *)
        echo "usage: $0 [--arm64]" >&2
        exit 2
        ;;
esac
oxbloom_build_environment "$root"
(cd "$root" && cmake --workflow --preset "$preset")
lintian "$build"/tessaly-oxbloom_*_"$arch".deb || true
ls -l "$build"/tessaly-oxbloom_*_"$arch".*
