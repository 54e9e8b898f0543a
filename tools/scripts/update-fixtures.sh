#!/usr/bin/env bash
# Regenerates tests/fixtures/ (the pinned sound digests and reference samples, the raw saved
# states and the renderer's VST3 preset) from the code as it is now, then the aarch64 digests
# (sound/digests-aarch64.txt) from the aarch64 cross build, run in qemu, and the Windows digests
# (sound/digests-x86_64-windows.txt) from the Windows cross build, run under Wine; those steps
# print how far each case's sound there is from the x86-64 Linux one. Only for a deliberate
# change of sound or saved state: raise the version and say what changed in CHANGELOG.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}"
oxbloom_build_environment "$root"
cd "$root"
cmake --workflow --preset fixtures
build-tests/tests/fixtures/oxbloom_write_fixtures build-tests/tools/render/oxbloom-render

"$root/tools/scripts/build-arm64.sh"
cmake --workflow --preset arm64-fixtures
qemu-aarch64 -L / build-arm64/tests/fixtures/oxbloom_write_fixtures --sound-only

"$root/tools/scripts/build-windows.sh"
oxbloom_use_windows_deps
cmake --workflow --preset windows-fixtures
cmake/wine-run.sh build-windows/tests/fixtures/oxbloom_write_fixtures.exe --sound-only
git status --short -- tests/fixtures
